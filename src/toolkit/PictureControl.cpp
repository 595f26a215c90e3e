#include "toolkit/PictureControl.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// The picture as drawn: with every pixel of the bottom-left pixel's colour
// made fully transparent.
QImage withoutKeyColour(const QImage& picture)
{
    QImage drawn = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = drawn.pixel(0, drawn.height() - 1) & RGB_MASK;
    for (int y = 0; y < drawn.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(drawn.scanLine(y));
        for (int x = 0; x < drawn.width(); ++x) {
            if ((line[x] & RGB_MASK) == key)
                line[x] = 0;
        }
    }
    return drawn;
}

} // namespace

PictureControl::PictureControl(QWidget* parent, QPoint place, QSize size)
    : QWidget(parent), DescribedControl(*this, events)
{
    setGeometry(QRect(place, size));
    setMouseTracking(true);
}

void PictureControl::setPicture(const QImage& picture)
{
    // Buttons put the same holder's picture on again at every move: that
    // costs nothing.
    if (!image.isNull() && picture.cacheKey() == image.cacheKey())
        return;
    image = picture;
    rebuildPixmap();
    if (autoSize && !image.isNull())
        resize(image.size());
    update();
}

void PictureControl::copyPictureFrom(const PictureControl& holder)
{
    setPicture(holder.image);
}

bool PictureControl::showsPictureOf(const PictureControl& holder) const
{
    return image.cacheKey() == holder.image.cacheKey() || image == holder.image;
}

void PictureControl::setHint(const QString& hint)
{
    const QString old = toolTip();
    setToolTip(hint);
    if (accessible.name.isEmpty())
        nameChanged(old, hint); // a button is named by its hint
}

void PictureControl::setTransparent(bool value)
{
    if (value == transparent)
        return;
    transparent = value;
    rebuildPixmap();
    update();
}

void PictureControl::setStretch(bool value)
{
    if (value == stretch)
        return;
    stretch = value;
    update();
}

void PictureControl::setAutoSize(bool value)
{
    autoSize = value;
    if (autoSize && !image.isNull())
        resize(image.size());
}

void PictureControl::rebuildPixmap()
{
    if (image.isNull())
        pixmap = QPixmap();
    else
        pixmap = QPixmap::fromImage(transparent ? withoutKeyColour(image) : image);
}

void PictureControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!pixmap.isNull()) {
        if (stretch)
            painter.drawPixmap(rect(), pixmap); // nearest pixel, as the classic stretch
        else
            painter.drawPixmap(0, 0, pixmap);
    }
    paintFocusMark(painter);
}

// Every mouse event is taken here: the control covers what lies beneath over
// its whole rectangle, transparent pixels included.
void PictureControl::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    router.press(this, event);
}

void PictureControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    router.doubleClick(this, event);
}

void PictureControl::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    router.move(this, event);
}

void PictureControl::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    router.release(this, event);
}

void PictureControl::leaveEvent(QEvent*)
{
    router.leave();
}

bool PictureControl::event(QEvent* event)
{
    return takeKeyOrFocus(event) || QWidget::event(event);
}
