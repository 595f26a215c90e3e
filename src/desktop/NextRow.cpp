#include "desktop/NextRow.h"

#include "forms/OrvinPlayer.h"

std::optional<NextRow> rowTheAdvanceWouldPlay(const TForm1& form)
{
    const int current = form.CurrentRow;
    const QString marked = form.StringGrid2->cell(current);
    if (marked != form.MediaPlayer1->FileName) {
        if (marked.isEmpty())
            return std::nullopt;
        return NextRow{current, false};
    }
    const int next = current + 1;
    if (next >= form.StringGrid1->rowCount() || form.StringGrid1->cell(next) == TForm1::PlaceholderText
        || form.StringGrid2->cell(next).isEmpty())
        return std::nullopt;
    return NextRow{next, true};
}
