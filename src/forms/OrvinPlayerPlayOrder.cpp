// The play order: repeat (none, the track, the list) and shuffle, as items of
// the playlist's menu and keys (L, R). The advance reads them through its one
// choice (AdvanceChoiceNow), so the cue of the coming file follows them too.

#include "forms/OrvinPlayer.h"

#include <QActionGroup>

void TForm1::createPlayOrderMenu()
{
    PopupMenu1->addSeparator();
    RepeatMenu = PopupMenu1->addMenu(tr("Повтаряй"));
    // The key beside the item; the window's own key handling carries it out
    // (the shortcut is live only while the menu itself has the focus).
    RepeatMenu->menuAction()->setShortcut(QKeySequence(Qt::Key_L));
    RepeatMenu->menuAction()->setShortcutContext(Qt::WidgetShortcut);
    auto* repeatGroup = new QActionGroup(RepeatMenu);
    repeatGroup->setExclusive(true);
    const struct {
        QAction** item;
        QString text;
        RepeatMode mode;
    } repeats[] = {{&RepeatNoneItem, tr("няма"), RepeatMode::None},
                   {&RepeatTrackItem, tr("песента"), RepeatMode::Track},
                   {&RepeatListItem, tr("списъка"), RepeatMode::Playlist}};
    for (const auto& repeat : repeats) {
        QAction* item = RepeatMenu->addAction(repeat.text);
        item->setCheckable(true);
        item->setChecked(repeat.mode == Modes.repeat);
        repeatGroup->addAction(item);
        connect(item, &QAction::triggered, this, [this, mode = repeat.mode] { SetRepeatMode(mode); });
        *repeat.item = item;
    }
    ShuffleItem = PopupMenu1->addAction(tr("Разбъркано"));
    ShuffleItem->setCheckable(true);
    ShuffleItem->setChecked(Modes.shuffle);
    ShuffleItem->setShortcut(QKeySequence(Qt::Key_R));
    ShuffleItem->setShortcutContext(Qt::WidgetShortcut);
    connect(ShuffleItem, &QAction::triggered, this, [this](bool checked) { SetShuffle(checked); });

    // Every file opened to be played counts in the shuffled round.
    connect(MediaPlayer1, &MediaDevice::opening, this,
            [this](const QString& fileName) { Round.played(fileName, PlaylistPaths()); });
}

void TForm1::SetRepeatMode(RepeatMode mode)
{
    const bool changed = Modes.repeat != mode;
    Modes.repeat = mode;
    RepeatNoneItem->setChecked(mode == RepeatMode::None);
    RepeatTrackItem->setChecked(mode == RepeatMode::Track);
    RepeatListItem->setChecked(mode == RepeatMode::Playlist);
    if (changed)
        emit playModesChanged();
}

void TForm1::CycleRepeatMode()
{
    switch (Modes.repeat) {
    case RepeatMode::None:
        SetRepeatMode(RepeatMode::Track);
        break;
    case RepeatMode::Track:
        SetRepeatMode(RepeatMode::Playlist);
        break;
    case RepeatMode::Playlist:
        SetRepeatMode(RepeatMode::None);
        break;
    }
}

// Shuffle turned on starts a round with the loaded file as its first.
void TForm1::SetShuffle(bool on)
{
    ShuffleItem->setChecked(on);
    if (Modes.shuffle == on)
        return;
    Modes.shuffle = on;
    if (on) {
        Round.restart();
        if (TrackLoaded())
            Round.played(MediaPlayer1->FileName, PlaylistPaths());
    }
    emit playModesChanged();
}

QStringList TForm1::PlaylistPaths() const
{
    QStringList paths;
    const int rows = StringGrid1->rowCount();
    paths.reserve(rows);
    for (int row = 0; row < rows; ++row)
        paths.append(StringGrid1->cell(row) == PlaceholderText ? QString() : StringGrid2->cell(row));
    return paths;
}

AdvanceChoice TForm1::PreviousChoiceNow() const
{
    const PlaylistColumns rows{StringGrid1->rowCount(), [this](int row) { return StringGrid1->cell(row); },
                               [this](int row) { return StringGrid2->cell(row); }};
    return choosePrevious(CurrentRow, rows, PlaceholderText, MediaPlayer1->FileName, Modes, &Round);
}
