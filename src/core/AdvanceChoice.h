#pragma once

#include <QString>
#include <functional>

// The two columns of the playlist as the end-of-track advance reads them:
// each row's visible text and the path it holds (empty text for a row that
// is not there).
struct PlaylistColumns {
    int rowCount = 0;
    std::function<QString(int row)> textAt;
    std::function<QString(int row)> pathAt;
};

// What the end-of-track advance does when the loaded file ends: play the
// marked row when it holds another file than the loaded one; else, at the
// end of the list (the next row is the placeholder, or there is none),
// rewind; else move on to the next row and play it. A row that holds no file
// plays nothing (the current row still moves to it when it is the next row).
struct AdvanceChoice {
    enum class Kind { PlayRow, EndOfList, Nothing };
    Kind kind = Kind::Nothing;
    int row = -1;                 // the row played, or moved to
    bool movesCurrentRow = false; // the next row: the advance selects it
    QString path;                 // the file that plays (PlayRow)

    bool plays() const { return kind == Kind::PlayRow; }
};

AdvanceChoice chooseAdvance(int currentRow, const PlaylistColumns& rows, const QString& placeholderText,
                            const QString& loadedFile);
