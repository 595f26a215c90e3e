/*
 * Draws a short text in a rounded box centred over the parent, and hides it when a single-shot
 * timer runs out. showText stores the text, places the widget, restarts the timer and sends any
 * accessibility event; paintEvent later draws the stored text. The factory gives Qt an accessible
 * interface whose name is that same text.
 */
#include "forms/VolumeOverlay.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int Padding = 8;
constexpr QColor Back(0, 0, 128, 220); // the status line's navy
constexpr QColor Text(255, 255, 0);    // the read-outs' yellow

// A notification for assistive technology, named by its text.
class AccessibleOverlay : public QAccessibleWidget {
public:
    explicit AccessibleOverlay(VolumeOverlay* overlay) : QAccessibleWidget(overlay, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<VolumeOverlay*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* overlayFactory(const QString& className, QObject* object)
{
    // Null for any other class lets Qt go on to its other factories.
    if (className == QLatin1String("VolumeOverlay") && object && object->isWidgetType())
        return new AccessibleOverlay(static_cast<VolumeOverlay*>(object));
    return nullptr;
}

} // namespace

VolumeOverlay::VolumeOverlay(QWidget* parent) : QWidget(parent)
{
    // The static initialiser runs once, so later overlays do not install the factory again.
    static const bool factoryInstalled = (QAccessible::installFactory(overlayFactory), true);
    Q_UNUSED(factoryInstalled);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    QFont bold = font();
    bold.setBold(true);
    bold.setPixelSize(16);
    setFont(bold);
    hideTimer.setSingleShot(true);
    hideTimer.setInterval(ShownMs);
    connect(&hideTimer, &QTimer::timeout, this, &QWidget::hide);
    hide();
}

void VolumeOverlay::showText(const QString& text)
{
    const bool changed = text != shownText;
    shownText = text;
    // Padding counts twice across and once down: a 40 by 19 text gets a 56 by 27 box.
    const QSize size = QFontMetrics(font()).size(Qt::TextSingleLine, text) + QSize(2 * Padding, Padding);
    setGeometry(QRect((parentWidget()->width() - size.width()) / 2, (parentWidget()->height() - size.height()) / 2,
                      size.width(), size.height()));
    // Read before show(), which would hide whether the overlay was already up.
    const bool wasVisible = isVisible();
    raise();
    show();
    update();
    // Restarting a running timer gives each text its full time.
    hideTimer.start();
    // The same text repeated while visible is not announced again.
    if (QAccessible::isActive() && (changed || !wasVisible)) {
        QAccessibleEvent event(this, wasVisible ? QAccessible::NameChanged : QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&event);
    }
}

void VolumeOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Back);
    painter.drawRoundedRect(rect(), 4, 4);
    painter.setPen(Text);
    painter.drawText(rect(), Qt::AlignCenter, shownText);
}
