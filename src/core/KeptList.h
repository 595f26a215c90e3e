#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// The list the player keeps for the user between runs: the rows' files in
// order, the row of the loaded file, the marked row and the place in the
// loaded file that Play goes on from.
//
// The kept file is UTF-8 text, one item a line, each line ending in LF:
//
//   orvin-player kept list 1        (the magic words and the format's version)
//   current 6                       (row of the loaded file, -1: none)
//   marked 8                        (the marked row, -1: the empty last row)
//   resume 123456                   (milliseconds into the loaded file)
//   rows 40
//   /music/album/01 first.mp3       (one path a row; \ as \\, LF as \n, CR as \r)
//   ...
//   end
//
// "end" closes the file, so one cut short anywhere is refused as a whole.
struct KeptList {
    QStringList paths;
    int currentRow = -1;
    int markedRow = -1;
    qint64 resumeMs = 0;

    bool operator==(const KeptList&) const = default;
};

namespace KeptListFormat {
inline constexpr int Version = 1;
// More than this is no list a user built: refused unread.
inline constexpr qsizetype MaxBytes = 4 * 1024 * 1024;
inline constexpr int MaxRows = 100000;
} // namespace KeptListFormat

struct KeptListReading {
    // Why a kept file is refused.
    enum class Refusal {
        None,
        Foreign,       // not a kept list at all (another program's file, garbage, empty)
        FutureVersion, // a kept list of a later version of the player
        Huge,          // over the size or row limit
        Damaged,       // ours, but cut short or broken inside
    };
    Refusal refusal = Refusal::None;
    QString detail; // what exactly was wrong, for the message (not translated)
    KeptList list;

    bool ok() const { return refusal == Refusal::None; }
};

QByteArray writeKeptList(const KeptList& list);
KeptListReading readKeptList(QByteArrayView bytes);
