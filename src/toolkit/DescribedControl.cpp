#include "toolkit/DescribedControl.h"

#include "toolkit/HandlerInvocation.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

namespace {
// The focus mark: a dotted frame in the yellow of the skin's read-outs.
const QColor FocusMarkColour(255, 255, 0);

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool isButtonRole(QAccessible::Role role)
{
    return role == QAccessible::Button;
}
} // namespace

void DescribedControl::mouseDown()
{
    events.pointerOnScreen = widget.mapToGlobal(widget.rect().center());
    const QPoint centre = widget.rect().center();
    invokeHandler([&] {
        if (events.OnMouseDown)
            events.OnMouseDown(Qt::LeftButton, centre);
    });
}

void DescribedControl::clickAndRelease()
{
    // The click may close the window and destroy the control.
    const QPointer<QWidget> alive(&widget);
    const auto onClick = events.OnClick;
    if (!invokeHandler(onClick) || !alive)
        return;
    events.pointerOnScreen = widget.mapToGlobal(widget.rect().center());
    const QPoint centre = widget.rect().center();
    invokeHandler([&] {
        if (events.OnMouseUp)
            events.OnMouseUp(Qt::LeftButton, centre);
    });
}

void DescribedControl::pressControl()
{
    if (accessible.press) {
        invokeHandler(accessible.press);
        return;
    }
    const QPointer<QWidget> alive(&widget);
    mouseDown();
    if (alive)
        clickAndRelease();
}

bool DescribedControl::keyPress(QKeyEvent* event)
{
    if (!isButtonRole(accessible.role) || event->modifiers() & ~Qt::KeypadModifier)
        return false;
    if (event->key() == Qt::Key_Space) {
        if (!event->isAutoRepeat() && !spaceHeld) {
            spaceHeld = true;
            if (accessible.holdable || !accessible.press)
                mouseDown();
        }
        return true;
    }
    if (isEnter(event->key())) {
        if (!event->isAutoRepeat())
            pressControl();
        return true;
    }
    return false;
}

bool DescribedControl::keyRelease(QKeyEvent* event)
{
    if (!isButtonRole(accessible.role) || event->key() != Qt::Key_Space)
        return false;
    if (event->isAutoRepeat() || !spaceHeld)
        return true;
    spaceHeld = false;
    if (accessible.holdable) {
        events.pointerOnScreen = widget.mapToGlobal(widget.rect().center());
        const QPoint centre = widget.rect().center();
        invokeHandler([&] {
            if (events.OnMouseUp)
                events.OnMouseUp(Qt::LeftButton, centre);
        });
    } else if (accessible.press) {
        invokeHandler(accessible.press);
    } else {
        clickAndRelease();
    }
    return true;
}

void DescribedControl::focusIn(QFocusEvent* event)
{
    const Qt::FocusReason reason = event->reason();
    markShown = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
    widget.update();
}

void DescribedControl::focusOut()
{
    // Space released elsewhere: a held button is let go as the mouse would.
    if (spaceHeld && accessible.holdable) {
        spaceHeld = false;
        invokeHandler([&] {
            if (events.OnMouseUp)
                events.OnMouseUp(Qt::LeftButton, widget.rect().center());
        });
    }
    spaceHeld = false;
    markShown = false;
    widget.update();
}

void DescribedControl::paintFocusMark(QPainter& painter) const
{
    if (!markShown || !widget.hasFocus())
        return;
    painter.save();
    painter.setPen(QPen(FocusMarkColour, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(widget.rect().adjusted(0, 0, -1, -1));
    painter.restore();
}

void DescribedControl::nameChanged(const QString& oldName, const QString& newName)
{
    if (oldName == newName || !accessible.announcesChanges || !QAccessible::isActive())
        return;
    QAccessibleEvent event(&widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void DescribedControl::setSpokenName(const QString& name)
{
    const QString old = accessible.name;
    accessible.name = name;
    nameChanged(old, name);
}

void DescribedControl::valueChanged()
{
    if (!accessible.value || !QAccessible::isActive())
        return;
    const int value = accessible.value();
    if (value == lastToldValue)
        return;
    if (sinceValueTold.isValid() && !sinceValueTold.hasExpired(accessible.valueEventSpacingMs))
        return;
    lastToldValue = value;
    sinceValueTold.start();
    QAccessibleValueChangeEvent event(&widget, value);
    QAccessible::updateAccessibility(&event);
}
