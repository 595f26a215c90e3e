#pragma once

#include "core/PlayModes.h"

#include <QString>
#include <functional>

class ShuffleRound;

// The two columns of the playlist as the end-of-track advance reads them:
// each row's visible text and the path it holds (empty text for a row that
// is not there).
struct PlaylistColumns {
    int rowCount = 0;
    std::function<QString(int row)> textAt;
    std::function<QString(int row)> pathAt;
};

// What the end-of-track advance does when the loaded file ends: play the
// marked row when it holds another file than the loaded one; else, with the
// track repeated, play the same row again; else the row after the current
// one (in the list's order, or the round's when shuffled) is moved to and
// played; at the end of the list (the next row is the placeholder, or there
// is none; every row played in a shuffled round) the repeated list goes on
// from its first row (a new round), and otherwise the loaded file is rewound.
// A row that holds no file plays nothing (the current row still moves to it
// when it is the next row).
struct AdvanceChoice {
    enum class Kind { PlayRow, EndOfList, Nothing };
    Kind kind = Kind::Nothing;
    int row = -1;                 // the row played, or moved to
    bool movesCurrentRow = false; // the next row: the advance selects it
    QString path;                 // the file that plays (PlayRow)

    bool plays() const { return kind == Kind::PlayRow; }
};

// `round` is the shuffled round, read only with the modes' shuffle on.
AdvanceChoice chooseAdvance(int currentRow, const PlaylistColumns& rows, const QString& placeholderText,
                            const QString& loadedFile, const PlayModes& modes = {}, const ShuffleRound* round = nullptr);

// The row a user's "previous" goes to: the row above the current one (the
// last row from the first one when the list repeats), or with shuffle the
// file played before the loaded one in the round. Kind Nothing with row -1:
// there is none.
AdvanceChoice choosePrevious(int currentRow, const PlaylistColumns& rows, const QString& placeholderText,
                             const QString& loadedFile, const PlayModes& modes = {},
                             const ShuffleRound* round = nullptr);
