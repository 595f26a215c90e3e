// The main window without a mouse: what assistive technology is told about
// each control, the focus order, and the window's keys. Every key and every
// accessible action runs the handler that the matching click runs.

#include "core/CodePoints.h"
#include "core/DisplayName.h"
#include "forms/OrvinPlayer.h"
#include "toolkit/HandlerInvocation.h"
#include "toolkit/SkinAccessibility.h"

#include <QKeyEvent>
#include <algorithm>
#include <cstdint>

namespace {
constexpr int SeekBarTravel = 400; // pixels from 0 % to 100 %
const SourceText TitleDescription{"TForm1", QT_TRANSLATE_NOOP("TForm1", "Заглавие")};

Qt::KeyboardModifiers modifiersOf(const QKeyEvent* event)
{
    return event->modifiers() & ~Qt::KeypadModifier;
}
} // namespace

void TForm1::describeForAssistiveTechnology()
{
    struct Button {
        PictureControl* control;
        const char* ownName; // nullptr: named by its hint
    };
    for (auto [control, ownName] :
         {Button{Image2, nullptr}, Button{Image12, nullptr}, Button{Image19, nullptr}, Button{Image20, nullptr},
          Button{Image24, nullptr}, Button{Image31, QT_TRANSLATE_NOOP("TForm1", "Затвори")},
          Button{Image35, QT_TRANSLATE_NOOP("TForm1", "Минимизирай")}}) {
        control->accessible.role = QAccessible::Button;
        if (ownName)
            control->accessible.name = tr(ownName);
        control->setFocusPolicy(Qt::TabFocus);
    }
    Image2->accessible.announcesChanges = true; // its name follows the hint: "Възпроизведи", "Пауза"
    for (PictureControl* wind : {Image12, Image19}) {
        wind->accessible.holdable = true;
        wind->accessible.press = [this, wind] { WindOneStep(wind); };
    }

    Label16->accessible.role = QAccessible::Button;
    Label16->accessible.name = tr("Помощ");
    Label16->accessible.press = [this] { Label16Click(); };
    Label16->setFocusPolicy(Qt::TabFocus);

    Image9->accessible.role = QAccessible::Slider;
    Image9->accessible.name = tr("Позиция");
    Image9->accessible.description = tr("Изминало време в секунди");
    Image9->accessible.value = [this] { return SeekBarSeconds(); };
    Image9->accessible.maximum = [this] { return SeekBarLengthSeconds(); };
    Image9->accessible.setValue = [this](int seconds) { SeekBarSetSeconds(seconds); };
    Image9->accessible.step = [this](int direction) { SeekBarStep(direction); };
    Image9->setFocusPolicy(Qt::TabFocus);

    // Read-outs beside their captions.
    for (auto [text, caption] : {std::pair{Label2, Label5}, std::pair{Label7, Label6}, std::pair{Label10, Label9},
                                 std::pair{Label14, Label15}}) {
        text->accessible.role = QAccessible::StaticText;
        text->accessible.caption = caption;
        caption->accessible.role = QAccessible::StaticText;
        caption->accessible.captionFor = text;
    }
    Label14->accessible.announcesChanges = true;
    Label8->accessible.role = QAccessible::StaticText;
    Label8->accessible.description = tr("Изминало време");
    // The status line is its navy text; the grey shadow beneath repeats it.
    Label13->accessible.role = QAccessible::StaticText;
    Label13->accessible.description = tr("Състояние");
    Label13->accessible.announcesChanges = true;
    // The title: the whole name of the loaded file, not its running fragment
    // (Timer3Timer names it when it takes a fresh title).
    Label4->accessible.role = QAccessible::StaticText;
    Label4->accessible.description = TitleDescription;
    Label4->accessible.announcesChanges = true;
    // The shown title stays the file's name; the tags' artist and album
    // follow it for a screen reader.
    connect(MediaPlayer1, &MediaDevice::opening, this, [this] { Label4->setSpokenDescription(TitleDescription); });
    connect(MediaPlayer1, &MediaDevice::tagsRead, this, &TForm1::DescribeTitleByTags);

    StringGrid1->setAccessibleName(tr("Плейлист"));
    StringGrid1->AccessibleRowName = [this](int row) { return PlaylistRowName(row); };

    // Focus order: as the controls are laid out, top to bottom, left to right.
    const QList<QWidget*> focusOrder{Image31, Image35, Label16, Image9, Image2, Image24, Image12, Image20, Image19,
                                     StringGrid1};
    for (qsizetype i = 1; i < focusOrder.size(); ++i)
        setTabOrder(focusOrder[i - 1], focusOrder[i]);
    // The list keeps the focus it has always had at start.
    StringGrid1->setFocus();

    SkinAccessibility::describeWindow(this, windowTitle(),
                                      {Label4, Label5, Label2, Label6, Label7, Label9, Label10, Image31, Label15,
                                       Label8, Label14, Image35, Label16, Image9, Label13, Image2, Image24, Image12,
                                       Image20, Image19, StringGrid1});
}

// "Заглавие, Artist, Album" with what the tags have of the two.
void TForm1::DescribeTitleByTags(const TrackTags& tags)
{
    QStringList parts{TitleDescription.translated()};
    if (!tags.artists.isEmpty())
        parts.append(tags.artists.join(QStringLiteral(", ")));
    if (!tags.album.isEmpty())
        parts.append(tags.album);
    Label4->setSpokenDescription(parts.join(QStringLiteral(", ")));
}

QString TForm1::PlaylistRowName(int row) const
{
    const QString shown = StringGrid1->cell(row);
    if (shown == PlaceholderText)
        return shown;
    if (CodePoints::isRotationOf(shown, PendingRowText))
        return PendingRowText.translated();
    return DisplayNameOf(StringGrid2->cell(row));
}

// --- the seek bar ---

void TForm1::SeekBarClickAt(int percent)
{
    // Where a click lands for that percentage: (x - track left - 4) * 100 / 400.
    const int x = Image9->x() + 4 + percent * SeekBarTravel / 100;
    Image9->events.pointerOnScreen = mapToGlobal(QPoint(x, Image9->y()));
    Image9Click(Image9);
}

void TForm1::SeekBarStep(int direction)
{
    const std::int64_t length = TrackLoaded() ? MediaPlayer1->TrackLength() : 0;
    const int now = length > 0 ? int(std::int64_t(MediaPlayer1->CurrentPosition()) * 100 / length) : 0;
    SeekBarClickAt(std::clamp(now + direction * SeekKeyStepPercent, 0, 100));
}

int TForm1::SeekBarSeconds() const
{
    return TrackLoaded() ? MediaPlayer1->CurrentPosition() / 1000 : 0;
}

int TForm1::SeekBarLengthSeconds() const
{
    return TrackLoaded() ? MediaPlayer1->TrackLength() / 1000 : 0;
}

void TForm1::SeekBarSetSeconds(int seconds)
{
    const std::int64_t length = TrackLoaded() ? MediaPlayer1->TrackLength() : 0;
    if (length <= 0)
        return;
    const std::int64_t percent = std::int64_t(seconds) * 1000 * 100 / length;
    SeekBarClickAt(int(std::clamp<std::int64_t>(percent, 0, 100)));
}

// --- winding ---

void TForm1::WindOneStep(PictureControl* button)
{
    const bool forward = button == Image12;
    forward ? Image12MouseDown() : Image19MouseDown();
    if (Timer2->enabled())
        Timer2Timer();
    forward ? Image12MouseUp() : Image19MouseUp();
}

// --- the window's keys ---
// Keys the focused control does not take come here: the list keeps its
// arrows up and down, Page Up/Down, Home, End, Enter and the menu keys;
// a focused button keeps Space and Enter.

void TForm1::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = modifiersOf(event);
    const int key = event->key();
    const bool plain = modifiers == Qt::NoModifier;
    const bool control = modifiers == Qt::ControlModifier;

    // Held winding: key down is the wind button's press; the key's repeats
    // are not new presses.
    const bool windBackward = (plain && key == Qt::Key_Left) || key == Qt::Key_AudioRewind;
    const bool windForward = (plain && key == Qt::Key_Right) || key == Qt::Key_AudioForward;
    if (windBackward || windForward) {
        if (!event->isAutoRepeat() && heldWindKey == 0) {
            heldWindKey = key;
            windForward ? Image12MouseDown() : Image19MouseDown();
        }
        event->accept();
        return;
    }
    // A held seek key seeks on; every other key acts once per press.
    const bool seekStep = control && (key == Qt::Key_Left || key == Qt::Key_Right);
    // So do the volume's steps.
    const bool volumeStep = key == Qt::Key_Plus || key == Qt::Key_Minus || key == Qt::Key_VolumeUp
                            || key == Qt::Key_VolumeDown;
    if (event->isAutoRepeat() && !seekStep && !volumeStep) {
        event->accept();
        return;
    }

    if ((plain && key == Qt::Key_Space) || key == Qt::Key_MediaTogglePlayPause
        || (key == Qt::Key_MediaPlay && !IsPlaying) || (key == Qt::Key_MediaPause && IsPlaying)) {
        Image2->pressControl();
    } else if (key == Qt::Key_MediaPlay || key == Qt::Key_MediaPause) {
        // Already as asked.
    } else if ((plain && key == Qt::Key_S) || key == Qt::Key_MediaStop) {
        Image20->pressControl();
    } else if (control && key == Qt::Key_O) {
        Image24->pressControl();
    } else if (plain && key == Qt::Key_F1) {
        Label16->pressControl();
    } else if (seekStep) {
        SeekBarStep(key == Qt::Key_Right ? 1 : -1);
    } else if (control && key == Qt::Key_Q) {
        Image31->pressControl();
    } else if (control && key == Qt::Key_S) {
        invokeHandler([this] { SaveListClick(); });
    } else if (control && key == Qt::Key_R) {
        invokeHandler([this] { RestoreListClick(); });
    } else if (PlayOrderOrVolumeKey(event)) {
        return;
    } else {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TForm1::keyReleaseEvent(QKeyEvent* event)
{
    if (heldWindKey != 0 && event->key() == heldWindKey) {
        if (!event->isAutoRepeat())
            releaseHeldWindKey();
        event->accept();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void TForm1::releaseHeldWindKey()
{
    const int key = heldWindKey;
    heldWindKey = 0;
    if (key == Qt::Key_Right || key == Qt::Key_AudioForward)
        Image12MouseUp();
    else
        Image19MouseUp();
}
