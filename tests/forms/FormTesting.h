#pragma once

#include "forms/OrvinProgram.h"

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <initializer_list>
#include <memory>

// Shared steps of the window tests: a fresh program with its main window
// shown, and mouse input as a user gives it (the pointer moves there first,
// so the pointer's screen position is where the event happens).
namespace FormTesting {

inline std::unique_ptr<OrvinProgram> startProgram()
{
    auto program = std::make_unique<OrvinProgram>();
    program->Form1.show();
    if (!QTest::qWaitForWindowExposed(&program->Form1))
        qWarning("main window not exposed");
    return program;
}

// A move to where the pointer already is gives no event: step aside first.
inline void moveTo(QWidget* widget, QPoint position)
{
    if (QCursor::pos() == widget->mapToGlobal(position))
        QTest::mouseMove(widget, position + QPoint(position.x() > 0 ? -1 : 1, 0));
    QTest::mouseMove(widget, position);
}

inline void press(QWidget* widget, Qt::MouseButton button = Qt::LeftButton, QPoint position = QPoint(5, 5))
{
    moveTo(widget, position);
    QTest::mousePress(widget, button, {}, position);
}

inline void release(QWidget* widget, Qt::MouseButton button = Qt::LeftButton, QPoint position = QPoint(5, 5))
{
    QTest::mouseRelease(widget, button, {}, position);
}

inline void click(QWidget* widget, QPoint position = QPoint(5, 5))
{
    press(widget, Qt::LeftButton, position);
    release(widget, Qt::LeftButton, position);
}

// A double click as the window system delivers it: press, release, the
// second press (reported as a double click), release.
inline void doubleClick(QWidget* widget, QPoint position)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, position);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, position);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, position);
}

// The test gives these timers' ticks itself, by calling their handlers, so
// that no tick of the running timer falls between the steps it checks.
inline void tickByHand(std::initializer_list<ComponentTimer*> timers)
{
    for (ComponentTimer* timer : timers)
        timer->OnTimer = nullptr;
}

// The main window's widget at a point of the window (what a click there hits).
inline QWidget* widgetAt(QWidget* window, QPoint position)
{
    QWidget* child = window->childAt(position);
    return child ? child : window;
}

} // namespace FormTesting
