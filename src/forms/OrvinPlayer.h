#pragma once

#include "core/AdvanceChoice.h"
#include "core/SourceText.h"
#include "core/PlayModes.h"
#include "core/ShuffleRound.h"
#include "forms/OnFirstUse.h"
#include "forms/SkinPictures.h"
#include "media/MediaDevice.h"
#include "toolkit/BevelPanel.h"
#include "toolkit/ComponentTimer.h"
#include "toolkit/PictureControl.h"
#include "toolkit/StringGrid.h"
#include "toolkit/TextLabel.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QPoint>
#include <QWidget>

class TForm2;
struct KeptList;
class VolumeOverlay;

// The main window: the skin with its buttons, read-outs, seek bar, title,
// status line and playlist, the state every handler shares, and the media
// device. Controls, state and handlers are public: they are what the window
// offers to the program's start code and to the tests.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    // The skin's pictures are decoded where the set lacks them.
    explicit TForm1(QWidget* parent = nullptr, const SkinPictures& skin = SkinPictures());
    ~TForm1() override;

    // --- controls, in the order of creation (later ones lie above) ---
    TextLabel* Label1;     // drag flag of the window; lies under the background
    PictureControl* Image1; // background
    PictureControl* Image2; // Play/Pause
    PictureControl* Image3;
    PictureControl* Image4;
    PictureControl* Image5;
    PictureControl* Image6;
    PictureControl* Image7;
    PictureControl* Image8;
    PictureControl* Image9;  // seek track
    PictureControl* Image11; // seek fill
    PictureControl* Image10; // seek thumb
    TextLabel* Label3;       // drag flag of the thumb
    PictureControl* Image12; // fast-forward
    PictureControl* Image13;
    PictureControl* Image14;
    PictureControl* Image15;
    PictureControl* Image16;
    PictureControl* Image17;
    PictureControl* Image18;
    PictureControl* Image19; // rewind
    PictureControl* Image20; // Stop
    PictureControl* Image21;
    PictureControl* Image22;
    PictureControl* Image23;
    PictureControl* Image24; // Open
    PictureControl* Image25;
    PictureControl* Image26;
    PictureControl* Image27;
    TextLabel* Label11; // percentage bubble over the thumb
    TextLabel* Label8;  // elapsed time
    TextLabel* Label7;  // total time
    TextLabel* Label6;
    TextLabel* Label5;
    TextLabel* Label2;  // percentage played
    TextLabel* Label10; // remaining time
    TextLabel* Label9;
    TextLabel* Label12; // status line, shadow
    TextLabel* Label13; // status line, text
    TextLabel* Label14; // kind of the loaded file
    TextLabel* Label15;
    PictureControl* Image28;
    PictureControl* Image29;
    PictureControl* Image30;
    PictureControl* Image31; // close
    PictureControl* Image32;
    PictureControl* Image33;
    PictureControl* Image34;
    PictureControl* Image35; // minimise
    TextLabel* Label16;      // help "?"
    MediaDevice* MediaPlayer1;
    BevelPanel* Panel1;      // frame of the now-playing title
    TextLabel* Label4;       // now-playing title
    StringGrid* StringGrid1; // visible playlist column: display names
    StringGrid* StringGrid2; // hidden playlist column: full paths

    // --- non-visual parts ---
    OnFirstUse<QFileDialog> OpenDialog1; // built when first opened
    ComponentTimer* Timer1; // progress tick
    ComponentTimer* Timer2; // held winding
    ComponentTimer* Timer3; // now-playing title
    ComponentTimer* Timer4; // current row's running text
    QMenu* PopupMenu1;
    QAction* az1; // replace the marked file
    QAction* N1;  // delete
    QMenu* N4;    // move
    QAction* N3;  // up
    QAction* N5;  // down
    QMenu* N6;    // add a file
    QAction* N7;  // above the current row
    QAction* N8;  // below the current row
    QAction* N2;  // close the program
    QAction* SaveListItem = nullptr;    // save the list as an .m3u8 file
    QAction* RestoreListItem = nullptr; // bring the last list back

    // The video window, whose visibility follows the kind of the loaded file.
    TForm2* Form2 = nullptr;

    // --- state shared by the handlers ---
    bool IsPlaying = false;
    int ResumePosition = 0;
    bool SeekBackward = false;
    int CurrentRow = 0;
    bool TitleChanged = false;
    QString TitleText;
    QPoint MainDragAnchor{0, 0};

    // --- shared helpers ---
    void SetStatus(const QString& text);
    void RepaintNow();
    bool TrackLoaded() const { return !MediaPlayer1->FileName.isEmpty(); }
    void ResetButtonPictures();
    void RestoreRowText(int row);
    void CloseLoadedFile(); // as deleting its row closes it
    void SetVideoWindowVisible(bool visible);

    // LoadTrack runs every step; the add commands leave out writing the
    // placeholder below a row that grew the list.
    enum class PlaceholderStep { Write, LeaveOut };
    void LoadTrack(PlaceholderStep placeholderStep = PlaceholderStep::Write);
    // LoadTrack's steps after the dialog, for a path chosen elsewhere (the
    // file a file manager hands the program at start).
    void LoadTrackFromPath(const QString& chosenPath, PlaceholderStep placeholderStep = PlaceholderStep::Write);
    // The "add below" command's steps for a path chosen elsewhere (files
    // dropped on the window): a row below the current one, loaded without
    // the dialog.
    void AddBelowFromPath(const QString& chosenPath);
    // Rows for paths not opened yet (files handed over many at once), put
    // in at row in order: each shows what "add below" shows once its file
    // is open, and is opened when it is played.
    void InsertEntriesAt(int row, const QStringList& paths);
    void ClassifyMediaKind();
    // What the end-of-track advance would do if the loaded file ended now.
    AdvanceChoice AdvanceChoiceNow() const;
    // The same under other modes (the media controls' Next skips a repeated track).
    AdvanceChoice AdvanceChoiceFor(const PlayModes& modes) const;
    // The file the advance would open and play if the loaded one ended now,
    // for the media device to have it ready (gapless play): none while the
    // progress tick cannot run, and none for video.
    QString ComingFileNow() const;

    // --- handlers: window and buttons ---
    void FormCreate();
    void Image1MouseDown(Qt::MouseButton button);
    void Image1MouseMove();
    void Image1MouseUp();
    void Image2MouseDown();
    void Image2MouseMove();
    void Image2MouseUp();
    void Image2Click();
    void Image12MouseDown();
    void Image12MouseMove();
    void Image12MouseUp();
    void Image19MouseDown();
    void Image19MouseMove();
    void Image19MouseUp();
    void Image20MouseDown();
    void Image20MouseMove();
    void Image20MouseUp();
    void Image20Click();
    void Image24MouseDown();
    void Image24MouseMove();
    void Image24MouseUp();
    void Image24Click();
    void Image31MouseDown();
    void Image31MouseMove();
    void Image31MouseUp();
    void Image31Click();
    void Image35MouseDown();
    void Image35MouseMove();
    void Image35MouseUp();
    void Image35Click();
    void Label16MouseDown();
    void Label16MouseMove();
    void Label16MouseLeave();
    void Label16Click();

    // --- handlers: playback ---
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();
    void Image9Click(const PictureControl* Sender); // the track or the fill
    void Image10MouseDown();
    void Image10MouseMove();
    void Image10MouseUp();

    // --- handlers: playlist ---
    void StringGrid1SelectCell(int row);
    void Timer4Timer();
    void StringGrid1ContextPopup(QPoint position);
    void StringGrid1DblClick();
    void az1Click();
    void N1Click();
    void N3Click();
    void N5Click();
    void N7Click();
    void N8Click();
    void N2Click();

    // --- the kept list and saved lists (beyond the forms: they drive the
    //     handlers above, as a drop does) ---
    void SaveListClick();
    void RestoreListClick();
    // The list as the player keeps it: files of the rows in order, the row
    // of the loaded file, the marked row and where Play goes on from.
    KeptList KeptListNow() const;
    // Replaces the whole list with the kept one (rows whose files are gone
    // left out and counted in one message) and opens its loaded row at its
    // place, not playing.
    void RestoreList(const KeptList& list);
    // Writes the list as an .m3u8 file; false (the user told) when it cannot.
    bool SaveListTo(const QString& path);

    // Texts in the language in use (they read as QString).
    static const SourceText HelpMessage;
    static const SourceText OpenErrorMessage;
    static const SourceText PlaceholderText;
    static const SourceText PendingRowText;
    static const SourceText OpenDialogFilter;
    // The gap the marked row's running text gets after its end.
    static inline const QString SelectionGap = QStringLiteral("     ");
    // The status line's texts that handlers read back.
    // Translated once, for the ticks (every 10 ms while winding) write them.
    struct StatusTexts {
        QString playing, paused, stopped, windingForward, windingBackward;
    };
    static StatusTexts translatedStatusTexts();
    const StatusTexts Status = translatedStatusTexts();
    // The Play/Pause button's hints (also its name for a screen reader).
    static QString PlayHint() { return tr("Възпроизведи", "hint"); }
    static QString PauseHint() { return tr("Пауза", "hint"); }

    // --- without a mouse: the keys and assistive technology (they run the
    //     handlers above, as the matching click does) ---
    // --- play order: repeat and shuffle (OrvinPlayerPlayOrder.cpp) ---
    QMenu* RepeatMenu = nullptr;     // "Повтаряй"
    QAction* RepeatNoneItem = nullptr;
    QAction* RepeatTrackItem = nullptr;
    QAction* RepeatListItem = nullptr;
    QAction* ShuffleItem = nullptr;  // "Разбъркано"
    PlayModes Modes;                 // off at start: the list plays once, in order
    ShuffleRound Round;              // the shuffled round, kept while shuffle is off too
    void SetRepeatMode(RepeatMode mode);
    void CycleRepeatMode(); // none, track, list, none...
    void SetShuffle(bool on);
    // Each row's file, none for the placeholder (the rows the round knows).
    QStringList PlaylistPaths() const;
    // Where a user's "previous" would go now.
    AdvanceChoice PreviousChoiceNow() const;

    // --- volume: the sound stream's own (OrvinPlayerVolume.cpp) ---
    static constexpr double VolumeStepPercent = 5;
    // A step up (1) or down (-1), kept within 0..100 %, shown for a moment.
    void StepVolume(int direction);
    void ToggleMute();
    // The volume for a moment over the skin, and said by a screen reader.
    void ShowVolume();
    VolumeOverlay* VolumeShown = nullptr; // made when first shown

    // Percent of the track a step of the seek keys moves.
    static constexpr int SeekKeyStepPercent = 5;
    // A click on the seek bar at the given percentage (Image9Click).
    void SeekBarClickAt(int percent);
    // A click on the seek bar a step ahead (1) or back (-1) of the position.
    void SeekBarStep(int direction);
    // The seek bar's value for assistive technology: whole seconds.
    int SeekBarSeconds() const;
    int SeekBarLengthSeconds() const;
    void SeekBarSetSeconds(int seconds);
    // A wind button pressed and released at once: one winding step.
    void WindOneStep(PictureControl* button);
    // The playlist row's whole name, not the running text of the current row.
    QString PlaylistRowName(int row) const;

signals:
    // The window was closed: the program ends.
    void closed();
    // Repeat or shuffle changed.
    void playModesChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void createControls(const SkinPictures& skin);
    void createMenu();
    void createKeptListMenu();
    void createPlayOrderMenu();
    bool PlayOrderOrVolumeKey(QKeyEvent* event); // true when it was one
    void describeForAssistiveTechnology();
    void DescribeTitleByTags(const TrackTags& tags);
    void releaseHeldWindKey();
    void connectHandlers();
    void LayOutSeekBar();
    void EndHeldWinding();
    void ShowProgress();
    void AdvanceAtEndOfTrack();
    bool OpenCurrentFile();
    void ShowOpenedTrackPlaying();
    void AddRowForLoading(bool below);
    void InsertPendingRow(bool below);
    bool videoHiddenWhileMinimised = false;
    int heldWindKey = 0; // the key that holds a wind button down, 0: none
    int wheelRemainder = 0; // parts of a wheel notch not yet taken
};
