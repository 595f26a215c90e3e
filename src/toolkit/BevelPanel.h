#pragma once

#include "toolkit/MouseEvents.h"

#include <QColor>
#include <QWidget>

// A panel with a 3-D frame: Raised is two 1-pixel raised frames with one
// pixel of the face colour between them; Sunken is a sunken 3-D edge (2 px)
// with a 1-pixel raised bevel just inside it. An optional caption is centred.
class BevelPanel : public QWidget {
    Q_OBJECT
public:
    enum class Bevel { Raised, Sunken };

    BevelPanel(QWidget* parent, QPoint place, QSize size, Bevel bevel, const QColor& face);

    void setCaption(const QString& caption);
    const QString& caption() const { return text; }
    QColor face() const { return faceColour; }

    MouseHandlers events;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;

    // Draws the face, the frame and the caption; subclasses draw over it.
    void paintFace(class QPainter& painter);

private:
    Bevel bevel;
    QColor faceColour;
    QString text;
    MouseEventRouter router{events};
};
