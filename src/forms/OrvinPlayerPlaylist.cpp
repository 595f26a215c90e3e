// The main window's playlist: selection, the current row's running text, the
// context menu's commands and playing a row by double-click.

#include "core/CodePoints.h"
#include "core/DisplayName.h"
#include "forms/OrvinPlayer.h"

#include <algorithm>

namespace {
void swapCells(StringGrid* grid, int a, int b)
{
    const QString first = grid->cell(a);
    grid->setCell(a, grid->cell(b));
    grid->setCell(b, first);
}
} // namespace

// The grid's shown text can't be trusted as the name, because selecting adds a gap to it and the
// timer rotates it. The name is therefore rebuilt from the path that StringGrid2 keeps at the same
// row index. The placeholder row is left alone.
void TForm1::RestoreRowText(int row)
{
    if (StringGrid1->cell(row) != PlaceholderText)
        StringGrid1->setCell(row, DisplayNameOf(StringGrid2->cell(row)));
}

// --- selection and the running row text ---

void TForm1::StringGrid1SelectCell(int row)
{
    // This must come before CurrentRow changes, or the row being left would keep its rotated text
    // and gap.
    RestoreRowText(CurrentRow);
    CurrentRow = row;
    const QString text = StringGrid1->cell(row);
    // The gap keeps the end of the name apart from its beginning once the text runs round.
    if (text != PlaceholderText)
        StringGrid1->setCell(row, text + SelectionGap);
}

// The running position is stored nowhere else: each tick rotates what the cell holds and writes it
// back, so the next tick goes on from there.
void TForm1::Timer4Timer()
{
    const QString text = StringGrid1->cell(CurrentRow);
    if (text == PlaceholderText || text.isEmpty())
        return;
    StringGrid1->setCell(CurrentRow, CodePoints::rotateLeft(text));
}

void TForm1::StringGrid1ContextPopup(QPoint position)
{
    RestoreRowText(CurrentRow);
    // A click below the last row makes the last row current, so that every
    // command acts on a row of the list.
    const int row = position.y() / StringGrid1->defaultRowHeight() + StringGrid1->topRow();
    // With 5 rows, a click that works out as row 7 gives row 4.
    CurrentRow = std::min(row, StringGrid1->rowCount() - 1);
    StringGrid1->selectRow(CurrentRow);
    RepaintNow();

    const bool onEntry = StringGrid1->cell(CurrentRow) != PlaceholderText;
    N4->menuAction()->setEnabled(onEntry);
    N8->setEnabled(onEntry);
    N1->setEnabled(onEntry);
}

// --- editing commands ---

void TForm1::az1Click()
{
    LoadTrack();
}

// The loaded file is closed: silenced where it plays, and no file loaded.
void TForm1::CloseLoadedFile()
{
    IsPlaying = false;
    if (TrackLoaded() && MediaPlayer1->mode() == MediaDevice::Mode::Playing)
        MediaPlayer1->Pause();
    MediaPlayer1->FileName.clear();
}

void TForm1::N1Click()
{
    if (StringGrid1->cell(CurrentRow) == PlaceholderText)
        return;
    // This happens whichever row is removed, even if another row's file is the loaded one.
    CloseLoadedFile();

    const int rows = StringGrid1->rowCount();
    const int hiddenRows = StringGrid2->rowCount();
    // Every later entry moves up one row, in both grids, so that a name and its path keep the same
    // index. The hidden grid has its own bound because its row count is read separately.
    for (int i = CurrentRow; i <= rows - 1; ++i) {
        StringGrid1->setCell(i, StringGrid1->cell(i + 1));
        if (i <= hiddenRows - 1)
            StringGrid2->setCell(i, StringGrid2->cell(i + 1));
    }
    StringGrid1->setRowCount(rows - 1);
    StringGrid2->setRowCount(hiddenRows - 1);
}

void TForm1::N3Click()
{
    if (CurrentRow <= 0)
        return;
    swapCells(StringGrid1, CurrentRow - 1, CurrentRow);
    swapCells(StringGrid2, CurrentRow - 1, CurrentRow);
    // This index now holds the entry that was above; its name is built afresh from the path that
    // came with it, which is why both grids are swapped first.
    RestoreRowText(CurrentRow);
    CurrentRow = CurrentRow - 1;
    StringGrid1->selectRow(CurrentRow);
}

void TForm1::N5Click()
{
    if (CurrentRow >= StringGrid1->rowCount() - 1)
        return;
    swapCells(StringGrid1, CurrentRow, CurrentRow + 1);
    swapCells(StringGrid2, CurrentRow, CurrentRow + 1);
    RestoreRowText(CurrentRow);
    CurrentRow = CurrentRow + 1;
    StringGrid1->selectRow(CurrentRow);
}

void TForm1::N7Click()
{
    AddRowForLoading(false);
}

void TForm1::N8Click()
{
    AddRowForLoading(true);
}

void TForm1::AddRowForLoading(bool below)
{
    InsertPendingRow(below);
    LoadTrack(PlaceholderStep::LeaveOut);
}

void TForm1::AddBelowFromPath(const QString& chosenPath)
{
    InsertPendingRow(true);
    LoadTrackFromPath(chosenPath, PlaceholderStep::LeaveOut);
}

// Opens a gap of as many rows as there are paths and fills it. With 3 rows, 2 paths and row 1, old
// rows 2 and 1 go to 4 and 3, then the paths take rows 1 and 2. CurrentRow is not adjusted here.
void TForm1::InsertEntriesAt(int row, const QStringList& paths)
{
    const int added = int(paths.size());
    if (added == 0)
        return;
    const int oldCount = StringGrid1->rowCount();
    StringGrid1->setRowCount(oldCount + added);
    StringGrid2->setRowCount(StringGrid2->rowCount() + added);
    // Runs from the bottom up, since going down would overwrite entries not yet moved.
    for (int i = oldCount - 1; i >= row; --i) {
        StringGrid1->setCell(i + added, StringGrid1->cell(i));
        StringGrid2->setCell(i + added, StringGrid2->cell(i));
    }
    for (int i = 0; i < added; ++i) {
        StringGrid1->setCell(row + i, DisplayNameOf(paths.at(i)));
        StringGrid2->setCell(row + i, paths.at(i));
    }
}

// The shift leaves the current entry in two adjacent rows, and the pending text then replaces one
// of them. From A, B, C with B current comes A, B, B, C; then A, pending, B, C, or with below A,
// B, pending, C. Only the shown text is replaced: the hidden grid still has B's path in the
// pending row.
void TForm1::InsertPendingRow(bool below)
{
    const int newCount = StringGrid1->rowCount() + 1;
    StringGrid1->setRowCount(newCount);
    StringGrid2->setRowCount(StringGrid2->rowCount() + 1);
    for (int i = newCount - 1; i >= CurrentRow + 1; --i) {
        StringGrid1->setCell(i, StringGrid1->cell(i - 1));
        StringGrid2->setCell(i, StringGrid2->cell(i - 1));
    }
    if (below) {
        CurrentRow = CurrentRow + 1;
        StringGrid1->selectRow(CurrentRow);
    }
    StringGrid1->setCell(CurrentRow, PendingRowText);
}

// --- double-click ---

void TForm1::StringGrid1DblClick()
{
    if (StringGrid1->cell(CurrentRow) == PlaceholderText) {
        LoadTrack();
        return;
    }
    MediaPlayer1->FileName = StringGrid2->cell(CurrentRow);
    // When opening fails, the window's display and IsPlaying are left as they were.
    if (!OpenCurrentFile())
        return;
    ShowOpenedTrackPlaying();
    RepaintNow();
    MediaPlayer1->Play();
    IsPlaying = true;
}
