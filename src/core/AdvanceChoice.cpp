/*
 * Decides which playlist row plays when the loaded file ends or the user steps back, from the
 * rows, the play modes and the shuffled round. Both choosers only work out an AdvanceChoice;
 * moving the selection and starting playback are left to the caller. With shuffle on and a round
 * given they ask the round, otherwise they look at the rows around the current one and take the
 * placeholder as the end of the list.
 */
#include "core/AdvanceChoice.h"

#include "core/ShuffleRound.h"

#include <QStringList>

namespace {

AdvanceChoice playOrNothing(int row, bool movesCurrentRow, const QString& path)
{
    AdvanceChoice choice;
    choice.kind = path.isEmpty() ? AdvanceChoice::Kind::Nothing : AdvanceChoice::Kind::PlayRow;
    choice.row = row;
    choice.movesCurrentRow = movesCurrentRow;
    choice.path = path;
    return choice;
}

AdvanceChoice endOfList()
{
    AdvanceChoice end;
    end.kind = AdvanceChoice::Kind::EndOfList;
    return end;
}

AdvanceChoice none()
{
    return AdvanceChoice{};
}

bool isEntry(const PlaylistColumns& rows, int row, const QString& placeholderText)
{
    return row >= 0 && row < rows.rowCount && rows.textAt(row) != placeholderText;
}

// Each row's file for the shuffled round (none for the placeholder).
QStringList pathsOfEntries(const PlaylistColumns& rows, const QString& placeholderText)
{
    // One item per row, so an index into this list is also a row number; leaving the placeholder
    // out would shift every row below it.
    QStringList paths;
    paths.reserve(rows.rowCount);
    for (int row = 0; row < rows.rowCount; ++row)
        paths.append(isEntry(rows, row, placeholderText) ? rows.pathAt(row) : QString());
    return paths;
}

int firstEntry(const PlaylistColumns& rows, const QString& placeholderText)
{
    for (int row = 0; row < rows.rowCount; ++row)
        if (isEntry(rows, row, placeholderText))
            return row;
    return -1;
}

// The last row of the list: the one above the placeholder.
int lastEntry(const PlaylistColumns& rows, const QString& placeholderText)
{
    const int first = firstEntry(rows, placeholderText);
    if (first < 0)
        return -1;
    // Stops at the first row that is no entry: rows A, B, placeholder, C give 1, not 3.
    int row = first;
    while (isEntry(rows, row + 1, placeholderText))
        ++row;
    return row;
}

AdvanceChoice shuffledNext(const PlaylistColumns& rows, const QString& placeholderText, const QString& loadedFile,
                           const PlayModes& modes, const ShuffleRound& round)
{
    const QStringList paths = pathsOfEntries(rows, placeholderText);
    std::optional<int> row = round.next(paths);
    if (!row && modes.repeat == RepeatMode::Playlist)
        row = round.firstOfNextRound(paths, loadedFile);
    if (!row)
        return endOfList();
    return playOrNothing(*row, true, paths.at(*row));
}

} // namespace

// Paths are compared as exact strings. A current row that is the last row
// (an entry moved below the placeholder) ends the list too, rather than
// walking past the rows.
AdvanceChoice chooseAdvance(int currentRow, const PlaylistColumns& rows, const QString& placeholderText,
                            const QString& loadedFile, const PlayModes& modes, const ShuffleRound* round)
{
    // A marked row that holds another file wins over track repeat and shuffle, so this test comes
    // first.
    const QString marked = rows.pathAt(currentRow);
    if (marked != loadedFile)
        return playOrNothing(currentRow, false, marked);
    if (modes.repeat == RepeatMode::Track)
        return playOrNothing(currentRow, false, marked);
    if (modes.shuffle && round)
        return shuffledNext(rows, placeholderText, loadedFile, modes, *round);
    const int next = currentRow + 1;
    // With two songs, the placeholder in row 2 and current row 1, next is 2: a repeated playlist
    // goes to row 0, otherwise the list ends.
    if (next >= rows.rowCount || rows.textAt(next) == placeholderText) {
        const int first = firstEntry(rows, placeholderText);
        if (modes.repeat != RepeatMode::Playlist || first < 0)
            return endOfList();
        return playOrNothing(first, true, rows.pathAt(first));
    }
    return playOrNothing(next, true, rows.pathAt(next));
}

AdvanceChoice choosePrevious(int currentRow, const PlaylistColumns& rows, const QString& placeholderText,
                             const QString& loadedFile, const PlayModes& modes, const ShuffleRound* round)
{
    if (modes.shuffle && round) {
        const QString before = round->playedBefore(loadedFile);
        // The round gives a path, not a row: if several rows hold it the topmost is taken, and -1
        // means no row holds it now.
        const int row = before.isEmpty() ? -1 : int(pathsOfEntries(rows, placeholderText).indexOf(before));
        return row < 0 ? none() : playOrNothing(row, true, before);
    }
    int row = currentRow - 1;
    // Wraps from the first row, and also from an entry just below the placeholder.
    if (!isEntry(rows, row, placeholderText) && modes.repeat == RepeatMode::Playlist
        && isEntry(rows, currentRow, placeholderText))
        row = lastEntry(rows, placeholderText);
    // A list of one entry wraps from row 0 onto row 0, which counts as no previous row.
    if (!isEntry(rows, row, placeholderText) || row == currentRow)
        return none();
    return playOrNothing(row, true, rows.pathAt(row));
}
