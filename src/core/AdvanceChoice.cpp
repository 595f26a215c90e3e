#include "core/AdvanceChoice.h"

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

} // namespace

// Paths are compared as exact strings. A current row that is the last row
// (an entry moved below the placeholder) ends the list too, rather than
// walking past the rows.
AdvanceChoice chooseAdvance(int currentRow, const PlaylistColumns& rows, const QString& placeholderText,
                            const QString& loadedFile)
{
    const QString marked = rows.pathAt(currentRow);
    if (marked != loadedFile)
        return playOrNothing(currentRow, false, marked);
    const int next = currentRow + 1;
    if (next >= rows.rowCount || rows.textAt(next) == placeholderText) {
        AdvanceChoice end;
        end.kind = AdvanceChoice::Kind::EndOfList;
        return end;
    }
    return playOrNothing(next, true, rows.pathAt(next));
}
