#include "toolkit/VideoPanel.h"

#include <QApplication>
#include <QPainter>

namespace {

QColor buttonFace(const QWidget* parent)
{
    return (parent ? parent->palette() : QApplication::palette()).color(QPalette::Button);
}

} // namespace

VideoPanel::VideoPanel(QWidget* parent, QPoint place, QSize size)
    : BevelPanel(parent, place, size, Bevel::Sunken, buttonFace(parent))
{
}

void VideoPanel::showFrame(const QImage& picture)
{
    frame = picture;
    update();
}

void VideoPanel::clearFrame()
{
    if (frame.isNull())
        return;
    frame = QImage();
    update();
}

// The face first, then the device's picture over it from the panel's origin
// (the device renders it at surfaceSize(), the panel's size). A picture that
// covers the whole panel hides the face, which is then not drawn at all: at
// every frame, that saves the bevels and the caption's text layout.
void VideoPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (frame.isNull() || !frame.rect().contains(rect()))
        paintFace(painter);
    if (!frame.isNull())
        painter.drawImage(0, 0, frame);
}
