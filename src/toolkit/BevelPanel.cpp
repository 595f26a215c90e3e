#include "toolkit/BevelPanel.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace {

// One 1-pixel 3-D frame along the edge of `ring`: the top and left lines in
// topLeft, the right and bottom lines in bottomRight, which also takes the
// top-right and bottom-left corner pixels.
void drawFrame(QPainter& painter, const QRect& ring, const QColor& topLeft, const QColor& bottomRight)
{
    const int left = ring.left(), top = ring.top(), right = ring.right(), bottom = ring.bottom();
    painter.fillRect(QRect(QPoint(left, top), QPoint(right - 1, top)), topLeft);
    painter.fillRect(QRect(QPoint(left, top), QPoint(left, bottom - 1)), topLeft);
    painter.fillRect(QRect(QPoint(right, top), QPoint(right, bottom)), bottomRight);
    painter.fillRect(QRect(QPoint(left, bottom), QPoint(right, bottom)), bottomRight);
}

} // namespace

BevelPanel::BevelPanel(QWidget* parent, QPoint place, QSize size, Bevel bevel, const QColor& face)
    : QWidget(parent), bevel(bevel), faceColour(face)
{
    setGeometry(QRect(place, size));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent); // the face covers every pixel
}

void BevelPanel::setCaption(const QString& caption)
{
    if (caption == text)
        return;
    text = caption;
    update();
}

void BevelPanel::paintFace(QPainter& painter)
{
    const QPalette& colours = palette();
    QRect ring = rect();
    painter.fillRect(ring, faceColour);
    if (bevel == Bevel::Raised) {
        // Raised outer frame, one pixel of face, raised inner frame.
        drawFrame(painter, ring, colours.color(QPalette::Light), colours.color(QPalette::Dark));
        ring.adjust(2, 2, -2, -2);
    } else {
        // Sunken 3-D edge (two pixels), then a raised bevel just inside it.
        drawFrame(painter, ring, colours.color(QPalette::Dark), colours.color(QPalette::Light));
        ring.adjust(1, 1, -1, -1);
        drawFrame(painter, ring, colours.color(QPalette::Shadow), colours.color(QPalette::Midlight));
        ring.adjust(1, 1, -1, -1);
    }
    drawFrame(painter, ring, colours.color(QPalette::Light), colours.color(QPalette::Dark));
    ring.adjust(1, 1, -1, -1);

    if (text.isEmpty())
        return;
    // The caption is centred in the face inside the frames, one line high.
    const QFontMetrics metrics(font());
    QRect line = ring;
    line.setTop((ring.top() + ring.bottom() + 1 - metrics.height()) / 2);
    line.setHeight(metrics.height());
    painter.setFont(font());
    painter.setPen(colours.color(QPalette::WindowText));
    painter.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextExpandTabs, text);
}

void BevelPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintFace(painter);
}

void BevelPanel::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    router.press(this, event);
}

void BevelPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    router.doubleClick(this, event);
}

void BevelPanel::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    router.move(this, event);
}

void BevelPanel::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    router.release(this, event);
}

void BevelPanel::leaveEvent(QEvent*)
{
    router.leave();
}
