/*
 * Turns keys and accessible actions on a skinned control into calls of its mouse handlers or its
 * own press function, and reports changed names, descriptions and values to assistive technology.
 * Key and focus events enter through takeKeyOrFocus, and spaceHeld ties a Space press to its
 * release or to the loss of focus. A handler may destroy the control, so the press and click paths
 * test a guard before they go on.
 */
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

// The mouse's part of a press or a release: a left button at the
// control's centre, through the control's mouse handlers.
void DescribedControl::leftButtonAtCentre(ButtonHandler MouseHandlers::*handler)
{
    // Set before the handler runs, so that one reading the pointer finds the centre and not the
    // place of an earlier mouse event.
    events.pointerOnScreen = widget.mapToGlobal(widget.rect().center());
    const QPoint centre = widget.rect().center();
    invokeHandler([&] {
        if (events.*handler)
            (events.*handler)(Qt::LeftButton, centre);
    });
}

void DescribedControl::mouseDown()
{
    leftButtonAtCentre(&MouseHandlers::OnMouseDown);
}

void DescribedControl::mouseUp()
{
    leftButtonAtCentre(&MouseHandlers::OnMouseUp);
}

void DescribedControl::clickAndRelease()
{
    // The click may close the window and destroy the control.
    const QPointer<QWidget> alive(&widget);
    // A copy, since the handler may replace OnClick or destroy it together with the control while
    // it runs.
    const auto onClick = events.OnClick;
    if (!invokeHandler(onClick) || !alive)
        return;
    mouseUp();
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
    // Ctrl+Space or Shift+Enter stays with the window; the keypad flag is let through because the
    // keypad's Enter carries it.
    if (!isButtonRole(accessible.role) || event->modifiers() & ~Qt::KeypadModifier)
        return false;
    if (event->key() == Qt::Key_Space) {
        // Repeats do nothing but still count as taken, so a held Space does not reach the window's
        // keys.
        if (!event->isAutoRepeat() && !spaceHeld) {
            spaceHeld = true;
            // A button with a press function that is not holdable does nothing yet: the function
            // runs when Space is released.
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
    // Modifiers are not tested here, so a Space pressed alone and released with Shift down still
    // ends the press.
    if (!isButtonRole(accessible.role) || event->key() != Qt::Key_Space)
        return false;
    if (event->isAutoRepeat() || !spaceHeld)
        return true;
    // Cleared before the handlers run: one that moves the focus away would otherwise make focusOut
    // send a second mouse up.
    spaceHeld = false;
    if (accessible.holdable)
        mouseUp();
    else if (accessible.press)
        invokeHandler(accessible.press);
    else
        clickAndRelease();
    return true;
}

bool DescribedControl::takeKeyOrFocus(QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool taken = event->type() == QEvent::KeyPress ? keyPress(key) : keyRelease(key);
        if (taken)
            event->accept(); // otherwise on to the window's keys
        return taken;
    }
    case QEvent::FocusIn:
        focusIn(static_cast<QFocusEvent*>(event));
        return false;
    case QEvent::FocusOut:
        focusOut();
        return false;
    default:
        return false;
    }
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
    const bool heldButton = spaceHeld && accessible.holdable;
    spaceHeld = false;
    if (heldButton)
        mouseUp();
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
    // A one-pixel outline reaches one pixel past its rectangle's size, so the full rectangle would
    // lose its right and bottom lines outside the widget.
    painter.drawRect(widget.rect().adjusted(0, 0, -1, -1));
    painter.restore();
}

void DescribedControl::nameChanged(const QString& oldName, const QString& newName)
{
    // Flags first: a read-out's text changes every 10 ms while winding.
    if (!accessible.announcesChanges || !QAccessible::isActive() || oldName == newName)
        return;
    QAccessibleEvent event(&widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void DescribedControl::setSpokenDescription(const QString& description)
{
    if (accessible.description == description)
        return;
    // Stored even when no event follows, so that a later query reads the current description.
    accessible.description = description;
    if (!accessible.announcesChanges || !QAccessible::isActive())
        return;
    QAccessibleEvent event(&widget, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

void DescribedControl::setSpokenName(const QString& name)
{
    const QString old = accessible.name;
    accessible.name = name;
    nameChanged(old, name);
}

// A change inside the spacing is dropped, not queued: with 1000 ms, 5 told at 0 and 6 reached at
// 400 stays untold until a call after 1000. An unchanged value leaves the clock alone, so the next
// change is told at once.
void DescribedControl::valueChanged()
{
    // The spacing first: while winding this runs every 10 ms, and the value
    // asks the media device.
    if (!accessible.value || !QAccessible::isActive()
        || (sinceValueTold.isValid() && !sinceValueTold.hasExpired(accessible.valueEventSpacingMs)))
        return;
    const int value = accessible.value();
    if (value == lastToldValue)
        return;
    lastToldValue = value;
    sinceValueTold.start();
    QAccessibleValueChangeEvent event(&widget, value);
    QAccessible::updateAccessibility(&event);
}
