#include "desktop/NextRow.h"

#include "forms/OrvinPlayer.h"

std::optional<NextRow> rowTheAdvanceWouldPlay(const TForm1& form)
{
    const AdvanceChoice choice = form.AdvanceChoiceNow();
    if (!choice.plays())
        return std::nullopt;
    return NextRow{choice.row, choice.movesCurrentRow};
}
