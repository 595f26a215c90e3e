#pragma once

#include "toolkit/MouseEvents.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QEvent;
class QFocusEvent;
class QKeyEvent;
class QPainter;

// What a skinned control tells assistive technology (SkinAccessibility.h
// builds its accessible object from this) and how it takes the keyboard.
// A control whose role stays NoRole is left out of the window's accessible
// children: the background, the picture holders, the hidden flag labels.
struct AccessibleControl {
    QAccessible::Role role = QAccessible::NoRole;
    // A name of its own; when empty, a button is named by its hint and a
    // text by the text it shows.
    QString name;
    QString description;            // when empty: the hint
    QPointer<QWidget> caption;      // the caption a text stands beside
    QPointer<QWidget> captionFor;   // the text a caption names
    bool announcesChanges = false;  // a changed text raises an event (not a ticking clock)
    // Button: Press runs this; without it, Press is a left click (down,
    // click, up, through the control's mouse handlers).
    std::function<void()> press;
    // A button held with Space (key down = mouse down, key up = mouse up),
    // as the wind buttons are held with the mouse.
    bool holdable = false;
    // Slider: its value and maximum, and setting it.
    std::function<int()> value;
    std::function<int()> maximum;
    std::function<void(int)> setValue;
    std::function<void(int direction)> step; // one step up (1) or down (-1)
    // Value events are told at most this often.
    int valueEventSpacingMs = 1000;
};

// The part every skinned control shares: its accessible description, the
// keyboard of a focused button (Space and Enter press it), and the focus
// mark, drawn in the skin's style only when the keyboard moved the focus
// here (a mouse user never sees it: clicks do not move the focus onto a
// skinned control).
class DescribedControl {
public:
    virtual ~DescribedControl() = default;
    AccessibleControl accessible;

    // The control's Press (the accessible action, Enter, Space on a button).
    void pressControl();
    bool focusMarkShown() const { return markShown; }

    // Tells assistive technology that the control's name has changed, when
    // it really has and the control announces its changes.
    void nameChanged(const QString& oldName, const QString& newName);
    // A name of its own (a text that shows only part of it, as a running
    // title): one event when it really changes.
    void setSpokenName(const QString& name);
    // A description of its own: one event when it really changes.
    void setSpokenDescription(const QString& description);
    // The slider's value has moved: an event, no more often than the
    // spacing allows and only for a changed value.
    void valueChanged();

protected:
    DescribedControl(QWidget& widget, MouseHandlers& events) : widget(widget), events(events) {}
    // The control's keys and focus, called first from its event(): true when
    // the event was the control's key (accepted); focus changes are noted
    // and go on to the widget's own handling.
    bool takeKeyOrFocus(QEvent* event);
    void paintFocusMark(QPainter& painter) const;

private:
    using ButtonHandler = std::function<void(Qt::MouseButton, QPoint)>;
    void leftButtonAtCentre(ButtonHandler MouseHandlers::*handler);
    void mouseDown();
    void mouseUp();
    void clickAndRelease();
    bool keyPress(QKeyEvent* event); // true: the key was the control's
    bool keyRelease(QKeyEvent* event);
    void focusIn(QFocusEvent* event);
    void focusOut();
    QWidget& widget;
    MouseHandlers& events;
    bool markShown = false;
    bool spaceHeld = false;
    int lastToldValue = -1;
    QElapsedTimer sinceValueTold;
};
