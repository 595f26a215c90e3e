/*
 * Asks the form for its choice of row and passes it on as a NextRow, or as nothing when the choice
 * does not play.
 */
#include "desktop/NextRow.h"

#include "forms/OrvinPlayer.h"

namespace {
std::optional<NextRow> rowOf(const AdvanceChoice& choice)
{
    if (!choice.plays())
        return std::nullopt;
    return NextRow{choice.row, choice.movesCurrentRow};
}
} // namespace

std::optional<NextRow> rowTheAdvanceWouldPlay(const TForm1& form)
{
    // A copy, so the form's own repeat mode stays as it was; repeating the playlist passes through
    // unchanged.
    PlayModes modes = form.Modes;
    if (modes.repeat == RepeatMode::Track)
        modes.repeat = RepeatMode::None;
    return rowOf(form.AdvanceChoiceFor(modes));
}

std::optional<NextRow> rowPreviousWouldPlay(const TForm1& form)
{
    return rowOf(form.PreviousChoiceNow());
}
