#pragma once

#include <optional>

class TForm1;

// The row that the media controls' Next plays: the one the end-of-track
// advance would play now (the row the user marked when it holds another file
// than the loaded one, else the row after the current one in the play order),
// except that a repeated track is skipped as though nothing repeated; none
// at the end of the list or where the row holds no file.
struct NextRow {
    int row;
    bool movesCurrentRow; // the row after the current one: the advance selects it
};
std::optional<NextRow> rowTheAdvanceWouldPlay(const TForm1& form);
// The row the media controls' Previous plays (TForm1::PreviousChoiceNow).
std::optional<NextRow> rowPreviousWouldPlay(const TForm1& form);
