// The volume from the window: the keys and the wheel step the volume of the
// program's own sound stream (the one the desktop's mixer shows), and the
// value shows for a moment over the skin. No text of the window changes.

#include "forms/OrvinPlayer.h"
#include "forms/VolumeOverlay.h"

#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
constexpr int WheelNotch = 120; // angle delta of one notch
constexpr double FullVolumePercent = 100;
} // namespace

// Up to the server's normal level at most; a volume above it (set in the
// mixer) is not lowered by a step up.
void TForm1::StepVolume(int direction)
{
    const double now = MediaPlayer1->volume().value_or(FullVolumePercent);
    double target = now + direction * VolumeStepPercent;
    if (direction > 0)
        target = std::max(now, std::min(target, FullVolumePercent));
    target = std::max(0.0, target);
    MediaPlayer1->setVolume(target);
    ShowVolume();
}

void TForm1::ToggleMute()
{
    MediaPlayer1->setMuted(!MediaPlayer1->muted());
    ShowVolume();
}

void TForm1::ShowVolume()
{
    if (!VolumeShown)
        VolumeShown = new VolumeOverlay(this);
    const int percent = int(std::lround(MediaPlayer1->volume().value_or(FullVolumePercent)));
    VolumeShown->showText(MediaPlayer1->muted() ? tr("Без звук (%1 %)").arg(percent)
                                                : tr("Сила на звука: %1 %").arg(percent));
}

// The wheel over the window's body and read-outs (the list takes its own).
void TForm1::wheelEvent(QWheelEvent* event)
{
    wheelRemainder += event->angleDelta().y();
    const int notches = wheelRemainder / WheelNotch;
    wheelRemainder -= notches * WheelNotch;
    for (int i = 0; i < std::abs(notches); ++i)
        StepVolume(notches > 0 ? 1 : -1);
    event->accept();
}

// The volume and the play order's keys; the matching menu item runs the same.
bool TForm1::PlayOrderOrVolumeKey(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const int key = event->key();
    const bool plain = modifiers == Qt::NoModifier;
    if ((plain && key == Qt::Key_Plus) || key == Qt::Key_VolumeUp)
        StepVolume(1);
    else if ((plain && key == Qt::Key_Minus) || key == Qt::Key_VolumeDown)
        StepVolume(-1);
    else if ((plain && key == Qt::Key_M) || key == Qt::Key_VolumeMute)
        ToggleMute();
    else if (plain && key == Qt::Key_L)
        CycleRepeatMode();
    else if (plain && key == Qt::Key_R)
        SetShuffle(!Modes.shuffle);
    else
        return false;
    event->accept();
    return true;
}
