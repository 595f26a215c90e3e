// The main window's playback: loading, transport, progress, seeking, the
// end-of-track advance and the now-playing title.

#include "core/AdvanceChoice.h"
#include "core/ClockText.h"
#include "core/CodePoints.h"
#include "core/DisplayName.h"
#include "core/MediaKind.h"
#include "forms/OrvinPlayer.h"
#include "forms/VideoWindowMplayer.h"
#include "toolkit/MessageBoxes.h"

#include <cstdint>

namespace {
constexpr int WindingStepMs = 3500;
constexpr int ThumbStart = 124;  // thumb left at 0 %
constexpr int ThumbTravel = 400; // pixels from 0 % to 100 %
// One pixel left of ThumbStart: the drag handler measures the fill's width from here, so the fill
// is 1 pixel wide with the thumb at 0 %.
constexpr int FillLeft = 123;

// a * b / c in 64 bits, truncated toward zero; 0 when c is 0.
std::int64_t scaled(std::int64_t a, std::int64_t b, std::int64_t c)
{
    // Multiplying first keeps the fraction: 90000 of 240000 scaled to 100 gives 37, where dividing
    // first would give 0. In 32 bits, a position of 6000000 times 400 would already overflow.
    return c == 0 ? 0 : a * b / c;
}

QString percentText(std::int64_t percent)
{
    return QString::number(percent) + QLatin1Char('%');
}

// The pointer's horizontal position in the window at the event of control.
int pointerXInWindow(const QWidget* window, const PictureControl* control)
{
    // Window coordinates let the result be compared directly with the x() of the thumb and of the
    // bar.
    return window->mapFromGlobal(control->events.pointerOnScreen).x();
}
} // namespace

// --- loading ---

void TForm1::LoadTrack(PlaceholderStep placeholderStep)
{
    SetStatus(tr("Отваряне"));
    RepaintNow();

    // The engine starts while the user chooses a file.
    MediaPlayer1->prepareEngine();
    if (OpenDialog1->exec() != QDialog::Accepted || OpenDialog1->selectedFiles().isEmpty())
        return;
    LoadTrackFromPath(OpenDialog1->selectedFiles().constFirst(), placeholderStep);
}

void TForm1::LoadTrackFromPath(const QString& chosenPath, PlaceholderStep placeholderStep)
{
    MediaPlayer1->FileName = chosenPath;

    SetStatus(tr("Отваряне на файл... Моля, изчакайте"));
    RepaintNow();
    if (!OpenCurrentFile())
        return;
    SetStatus(tr("Файлът успешно отворен!"));

    // The dialog ran the event loop: the current row is read only now.
    const QString path = MediaPlayer1->FileName;
    // Filling the last row makes the list grow. With 3 rows and CurrentRow 2, StringGrid1 goes to
    // 4 rows and StringGrid2 gets 3, since the new last row has no path. On an earlier row the
    // entry is overwritten in place and the counts stay.
    const bool grows = StringGrid1->rowCount() == CurrentRow + 1;
    if (grows) {
        StringGrid1->setRowCount(StringGrid1->rowCount() + 1);
        StringGrid2->setRowCount(StringGrid1->rowCount() - 1);
    }
    StringGrid2->setCell(CurrentRow, path);
    if (grows && placeholderStep == PlaceholderStep::Write)
        StringGrid1->setCell(CurrentRow + 1, PlaceholderText);
    StringGrid1->setCell(CurrentRow, DisplayNameOf(path));
    RepaintNow();

    ClassifyMediaKind();
    // A loaded file waits for Play, so the button shows the play picture. The advance differs: it
    // starts its file at once and uses ShowOpenedTrackPlaying instead.
    IsPlaying = false;
    Image2->copyPictureFrom(*Image5);
    // The flag makes the next Timer3 tick take a new title from FileName; without it the old title
    // would go on scrolling.
    TitleChanged = true;
    Timer3->setEnabled(true);
    // The unit is set before TrackLength is read for the total time.
    MediaPlayer1->UseMilliseconds();
    Label7->setCaption(FormatClock(MediaPlayer1->TrackLength()));
    SetStatus(tr("Натиснете \"Възпроизведи\" за да чуете файла"));
    RepaintNow();
}

// Opens the file named by FileName, which callers must set first. A std::exception from the engine
// ends here as a message box and false, with FileName cleared so that the failed path does not
// stay behind as the current file. Callers must stop on false.
bool TForm1::OpenCurrentFile()
{
    try {
        MediaPlayer1->Open();
        return true;
    } catch (const std::exception&) {
        MediaPlayer1->FileName.clear();
        showMessageBox(OpenErrorMessage);
        return false;
    }
}

void TForm1::ClassifyMediaKind()
{
    const MediaKind kind = ClassifyKindText(MediaKindText(MediaPlayer1->FileName));
    Label14->setCaption(kind.caption);
    // A kind without a hint leaves the label's previous hint standing.
    if (!kind.hint.isEmpty())
        Label14->setHint(kind.hint);
    SetVideoWindowVisible(kind.showsVideo);
}

// --- Play/Pause and Stop ---

void TForm1::Image2Click()
{
    // Pausing records the position in ResumePosition and playing seeks back to it first. Without a
    // loaded file nothing toggles; the hint and picture are merely set again to match IsPlaying.
    if (TrackLoaded()) {
        if (!IsPlaying) {
            MediaPlayer1->SeekTo(ResumePosition);
            MediaPlayer1->Play();
            IsPlaying = true;
        } else {
            ResumePosition = MediaPlayer1->CurrentPosition();
            MediaPlayer1->Pause();
            IsPlaying = false;
        }
    }
    Image2->setHint(IsPlaying ? PauseHint() : PlayHint());
    Image2->copyPictureFrom(IsPlaying ? *Image6 : *Image5);
}

void TForm1::Image20Click()
{
    if (TrackLoaded() && MediaPlayer1->CurrentPosition() != 0) {
        MediaPlayer1->SeekTo(0);
        IsPlaying = false;
        // This caption also serves as state: Timer1Timer and EndHeldWinding compare Label12 with
        // it to tell a stopped track from a paused one.
        SetStatus(Status.stopped);
    }
}

// --- held winding ---

void TForm1::Image12MouseDown()
{
    if (!IsPlaying)
        return;
    Image12->copyPictureFrom(*Image13);
    // The press just sets the direction and starts the timer; the jumps are made by Timer2Timer
    // until the release calls EndHeldWinding.
    Timer2->setEnabled(true);
    SeekBackward = false;
}

void TForm1::Image19MouseDown()
{
    if (!IsPlaying)
        return;
    Image19->copyPictureFrom(*Image17);
    Timer2->setEnabled(true);
    SeekBackward = true;
}

void TForm1::Image12MouseUp()
{
    if (TrackLoaded())
        Image12->copyPictureFrom(*Image15);
    EndHeldWinding();
}

void TForm1::Image19MouseUp()
{
    if (TrackLoaded())
        Image19->copyPictureFrom(*Image16);
    EndHeldWinding();
}

void TForm1::EndHeldWinding()
{
    // Without a loaded file the winding stops too, so that a later load does
    // not start winding by itself; the status is left alone then.
    Timer2->setEnabled(false);
    // Undoes the 10 ms interval that Timer2Timer sets while winding.
    Timer1->setInterval(1000);
    if (!TrackLoaded())
        return;
    if (IsPlaying) {
        MediaPlayer1->Play();
        Label12->setCaption(Status.playing);
    } else if (Label12->caption() != Status.stopped) {
        Label12->setCaption(Status.paused);
    }
    Label13->setCaption(Label12->caption());
}

void TForm1::Timer2Timer()
{
    if (!TrackLoaded())
        return;
    // The progress display is refreshed faster during winding, so the thumb and clocks keep up
    // with the jumps.
    Timer1->setInterval(10);
    if (!SeekBackward) {
        // A jump that would reach or pass the end is not made: at 197000 of 200000 the target
        // 200500 is refused and the position stays. The sum is taken in 64 bits so it cannot
        // overflow near the top of int.
        if (std::int64_t(MediaPlayer1->CurrentPosition()) + WindingStepMs < MediaPlayer1->TrackLength())
            MediaPlayer1->SeekTo(MediaPlayer1->CurrentPosition() + WindingStepMs);
        SetStatus(Status.windingForward);
    } else {
        // Likewise at the start: from 3501 the jump lands on 1, while from 3500 or less there is
        // none.
        if (MediaPlayer1->CurrentPosition() - WindingStepMs > 0)
            MediaPlayer1->SeekTo(MediaPlayer1->CurrentPosition() - WindingStepMs);
        SetStatus(Status.windingBackward);
    }
}

TForm1::StatusTexts TForm1::translatedStatusTexts()
{
    // The texts are matched to the fields by position, so their order must follow that of
    // StatusTexts.
    return {tr("Възпроизвеждане"), tr("Пауза"), tr("Стоп"), tr("Превъртане напред"), tr("Превъртане назад")};
}

// --- progress ---

void TForm1::Timer1Timer()
{
    if (!TrackLoaded())
        return;
    ShowProgress();
    AdvanceAtEndOfTrack();
    // While Timer2 runs, the label keeps the winding text that Timer2Timer wrote.
    if (!Timer2->enabled()) {
        if (IsPlaying)
            Label12->setCaption(Status.playing);
        else if (Label12->caption() != Status.stopped)
            Label12->setCaption(Status.paused);
    }
    Label13->setCaption(Label12->caption());
}

void TForm1::ShowProgress()
{
    // Products in 64 bits keep the formulas exact for long media; a length
    // of 0 (unknown) shows 0 % with the thumb at its start.
    Label2->setCaption(percentText(scaled(MediaPlayer1->CurrentPosition(), 100, MediaPlayer1->TrackLength())));
    // For example, 60000 of 240000 gives 100 pixels of travel, so the thumb's left edge goes to
    // 224.
    Image10->move(int(scaled(MediaPlayer1->CurrentPosition(), ThumbTravel, MediaPlayer1->TrackLength())) + ThumbStart,
                  Image10->y());
    // The fill ends at the thumb's left edge, so the thumb has to be moved first.
    Image11->resize(Image10->x() - Image11->x(), Image11->height());
    Label8->setCaption(FormatClock(MediaPlayer1->CurrentPosition()));
    // Media of unknown length (0) has no remaining time to show.
    const std::int64_t remaining = std::int64_t(MediaPlayer1->TrackLength()) - MediaPlayer1->CurrentPosition();
    Label10->setCaption(FormatClock(remaining > 0 ? remaining : 0));
    Image9->valueChanged(); // assistive technology hears of the position, spaced out
}

void TForm1::AdvanceAtEndOfTrack()
{
    if (MediaPlayer1->CurrentPosition() != MediaPlayer1->TrackLength())
        return;
    IsPlaying = true;

    const AdvanceChoice choice = AdvanceChoiceNow();
    if (choice.kind == AdvanceChoice::Kind::EndOfList) {
        // Off the end, the position no longer equals the length (for a track longer than 1 ms), so
        // later ticks do not run the end of the list again.
        MediaPlayer1->SeekTo(1);
        MediaPlayer1->TogglePause();
        IsPlaying = false;
        Image2->copyPictureFrom(*Image5);
        return;
    }
    if (choice.movesCurrentRow) {
        StringGrid1->selectRow(choice.row);
        // RestoreRowText needs the row being left, so it runs before CurrentRow takes the new one.
        RestoreRowText(CurrentRow);
        CurrentRow = choice.row;
    }
    // A choice can move the current row without giving a file to play; the move above stands even
    // then.
    if (!choice.plays())
        return;

    MediaPlayer1->FileName = choice.path;
    if (!OpenCurrentFile())
        return;
    IsPlaying = true;
    MediaPlayer1->Play();
    SetStatus(tr("Файлът успешно отворен!"));
    ShowOpenedTrackPlaying();
    RepaintNow();
}

AdvanceChoice TForm1::AdvanceChoiceNow() const
{
    return AdvanceChoiceFor(Modes);
}

// Taking the modes as a parameter allows asking what would follow under modes other than the
// current ones. The grids are read through the two callbacks, so no copy of the list is built
// here.
AdvanceChoice TForm1::AdvanceChoiceFor(const PlayModes& modes) const
{
    const PlaylistColumns rows{StringGrid1->rowCount(), [this](int row) { return StringGrid1->cell(row); },
                               [this](int row) { return StringGrid2->cell(row); }};
    return chooseAdvance(CurrentRow, rows, PlaceholderText, MediaPlayer1->FileName, modes, &Round);
}

// Gives the path the advance would open next, or an empty string when there is none to announce. A
// stopped Timer1, as during a thumb drag, means no advance can come from it; a video on either
// side also gives an empty result.
QString TForm1::ComingFileNow() const
{
    if (!TrackLoaded() || !Timer1->enabled())
        return {};
    const AdvanceChoice choice = AdvanceChoiceNow();
    if (!choice.plays() || ClassifyKindText(MediaKindText(MediaPlayer1->FileName)).showsVideo
        || ClassifyKindText(MediaKindText(choice.path)).showsVideo)
        return {};
    return choice.path;
}

// What a track opened to be played at once shows: its kind, the pause
// picture, a fresh title and its total time.
void TForm1::ShowOpenedTrackPlaying()
{
    ClassifyMediaKind();
    Image2->copyPictureFrom(*Image6);
    TitleChanged = true;
    Timer3->setEnabled(true);
    MediaPlayer1->UseMilliseconds();
    Label7->setCaption(FormatClock(MediaPlayer1->TrackLength()));
}

// --- seeking ---

void TForm1::Image9Click(const PictureControl* Sender)
{
    if (!TrackLoaded())
        return;
    const int x = pointerXInWindow(this, Sender);
    const int percent = (x - Image9->x() - 4) * 100 / ThumbTravel;
    // Clicks off the scale are ignored, but the division truncates toward zero, so up to 3 pixels
    // beyond either end still count as 0 or 100. Seeking goes in whole percents: 2400 ms steps in
    // a 240000 ms track.
    if (percent >= 0 && percent <= 100)
        MediaPlayer1->SeekTo(int(scaled(MediaPlayer1->TrackLength(), percent, 100)));
    if (IsPlaying)
        MediaPlayer1->Play();
}

void TForm1::Image10MouseDown()
{
    if (!TrackLoaded())
        return;
    Label11->show();
    // With the timer running, ShowProgress would pull the thumb back to the playing position
    // during the drag.
    Timer1->setEnabled(false);
    // Label3's caption is the drag flag: "1" from press to release, and Image10MouseMove does
    // nothing without it.
    Label3->setCaption(QStringLiteral("1"));
}

void TForm1::Image10MouseMove()
{
    if (!TrackLoaded() || Label3->caption() != QLatin1String("1"))
        return;
    // Centres the thumb under the pointer. Outside the travel the move is ignored, so the thumb
    // stays at its last accepted place.
    const int x = pointerXInWindow(this, Image10) - Image10->width() / 2;
    if (x < ThumbStart || x > ThumbStart + ThumbTravel)
        return;
    Image10->move(x, Image10->y());
    Image11->resize(Image10->x() - FillLeft, Image11->height());
    if (Label11->isVisible()) {
        Label2->setCaption(Label11->caption());
        Label11->move(Image10->x(), Label11->y());
        const int percent = (Image10->x() - Image9->x() - 4) * 100 / ThumbTravel;
        Label11->setCaption(percentText(percent));
        // A preview for the clocks alone; the seek waits for the release.
        const std::int64_t target = scaled(MediaPlayer1->TrackLength(), percent, 100);
        Label8->setCaption(FormatClock(target));
        Label10->setCaption(FormatClock(MediaPlayer1->TrackLength() - target));
    }
}

void TForm1::Image10MouseUp()
{
    if (!TrackLoaded())
        return;
    Label11->hide();
    Timer1->setEnabled(true);
    Label3->setCaption(QStringLiteral("0"));
    // The target comes from where the thumb rests, not from the pointer. For a thumb 28 pixels
    // wide, -14 + 10 equals the -4 used while dragging, so the seek matches the previewed percent.
    const int percent = (Image10->x() - Image10->width() / 2 - Image9->x() + 10) * 100 / ThumbTravel;
    if (percent >= 0 && percent <= 100)
        MediaPlayer1->SeekTo(int(scaled(MediaPlayer1->TrackLength(), percent, 100)));
    if (IsPlaying)
        MediaPlayer1->Play();
}

// --- now-playing title ---

void TForm1::Timer3Timer()
{
    if (TitleChanged) {
        const QString& fileName = MediaPlayer1->FileName;
        const qsizetype length = CodePoints::count(fileName);
        // Drops the last four code points, the length of ".mp3", and appends 14 spaces as the gap
        // between the title's end and its start as it scrolls. The chopped(14) below must match
        // that gap.
        const QString s = CodePoints::left(fileName, length > 4 ? length - 4 : 0) + QString(14, QLatin1Char(' '));
        // Assistive technology is told the whole title once, not its scroll.
        if (textAfterLastSeparator(s, TitleText))
            Label4->setSpokenName(TitleText.chopped(14));
    }
    TitleText = CodePoints::rotateLeft(TitleText);
    // Until a title has been taken there is nothing to show: the label keeps its text.
    if (!TitleText.isEmpty())
        Label4->setCaption(TitleText);
    // Later ticks then just rotate the stored title, until a newly opened file sets the flag
    // again.
    TitleChanged = false;
}
