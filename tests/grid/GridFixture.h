#pragma once

#include "toolkit/StringGrid.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QScrollBar>
#include <QWidget>
#include <memory>
#include <vector>

// The playlist's grid as the main window lays it out (158 x 89 at 240,480,
// one 158-px column, red background, lime bold text), with every event it
// reports written down.
struct GridFixture {
    static constexpr int columnWidth = 158;
    static inline const QColor background{234, 20, 20};
    static inline const QColor text{0, 255, 0};

    struct Selection {
        int row;
        int selectedDuringEvent; // the grid's selection while the handler ran
        bool operator==(const Selection&) const = default;
    };

    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    StringGrid* grid;
    std::vector<Selection> selections;
    int doubleClicks = 0;
    std::vector<QPoint> popups;

    explicit GridFixture(int rows)
        : grid(new StringGrid(window.get(), QPoint(240, 480), QSize(158, 89), columnWidth))
    {
        window->resize(640, 624);
        grid->setFont(playlistFont());
        grid->setColours(background, text);
        grid->setRowCount(rows);
        for (int row = 0; row < rows; ++row)
            grid->setCell(row, rowText(row));
        grid->OnSelectCell = [this](int row) { selections.push_back({row, grid->row()}); };
        grid->OnDblClick = [this] { ++doubleClicks; };
        grid->OnContextPopup = [this](QPoint position) { popups.push_back(position); };
    }

    static QFont playlistFont()
    {
        QFont font("MS Sans Serif");
        font.setPixelSize(13);
        font.setBold(true);
        return font;
    }

    static QString rowText(int row) { return QStringLiteral("Row %1").arg(row); }

    QWidget* viewport() const { return grid->viewport(); }

    // The middle of the given visible row slot, in viewport coordinates.
    QPoint slotPoint(int slot) const { return QPoint(40, slot * 20 + 10); }

    // One row slot of the grid's picture (20 px high, viewport width).
    QImage slotImage(int slot) const
    {
        const QImage picture = viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return picture.copy(0, slot * 20, viewport()->width(), 20);
    }

    // What an unselected row with this text must look like: background and
    // the text 2 px right of and below the cell corner.
    QImage expectedSlot(const QString& cellText) const
    {
        QImage image(viewport()->width(), 20, QImage::Format_RGB32);
        image.fill(background);
        QPainter painter(&image);
        painter.setFont(grid->font());
        painter.setPen(text);
        painter.drawText(QRect(2, 2, columnWidth - 2, 18), Qt::AlignLeft | Qt::AlignTop, cellText);
        return image;
    }
};
