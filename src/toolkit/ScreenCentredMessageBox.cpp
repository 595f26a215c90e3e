/*
 * A message box that replaces the size and place QMessageBox picks for itself. The constructor
 * fixes the text, the button and the modality; the measuring waits for showEvent, where the label
 * is fitted first and the window is then centred with its final size.
 */
#include "toolkit/ScreenCentredMessageBox.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

namespace {

QString withPlainLineBreaks(QString text)
{
    // The pair goes first: replacing single "\r" first would turn "a\r\nb" into "a\n\nb", with an
    // empty line added.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

ScreenCentredMessageBox::ScreenCentredMessageBox(QMessageBox::Icon icon, const QString& text)
{
    setWindowTitle(QGuiApplication::applicationDisplayName());
    setIcon(icon);
    setTextFormat(Qt::PlainText);
    setText(withPlainLineBreaks(text));
    QPushButton* ok = addButton(QMessageBox::Ok);
    setDefaultButton(ok);
    setEscapeButton(ok);
    setWindowModality(Qt::ApplicationModal);
}

void ScreenCentredMessageBox::showEvent(QShowEvent* event)
{
    // QMessageBox sizes itself here with limits of its own; the size and
    // the place are then set again by our rules.
    QMessageBox::showEvent(event);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    fitTextToHalfScreen(screen);
    // The frame counts too, so the whole window is centred and not just its contents.
    QRect placed(QPoint(), frameGeometry().size()); // the window with its frame
    placed.moveCenter(screen.center());
    move(placed.topLeft());
}

void ScreenCentredMessageBox::fitTextToHalfScreen(const QRect& screen)
{
    // The label is found by the name QMessageBox gives it; without it the box keeps the size
    // QMessageBox chose.
    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label || !layout())
        return;
    const int wrapWidth = std::max(1, screen.width() / 2);
    label->setWordWrap(false);
    const int naturalWidth = label->sizeHint().width();
    // On a screen 1920 wide the limit is 960: a text 1200 wide wraps at 960, one 300 wide stays on
    // its line with a label of 300.
    label->setWordWrap(naturalWidth > wrapWidth);
    label->setFixedWidth(std::min(naturalWidth, wrapWidth));

    // Size limits set earlier would hold the box at its old size, so they are lifted before the
    // layout is measured.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    layout()->activate();
    const int titleWidth = fontMetrics().horizontalAdvance(windowTitle()) + 50;
    const int width = std::max(layout()->totalMinimumSize().width(), titleWidth);
    // A wrapped label's height depends on its width, so the width is settled first. A long title
    // can widen the box beyond what its text needs.
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                     : layout()->totalMinimumSize().height();
    setFixedSize(width, height);
}
