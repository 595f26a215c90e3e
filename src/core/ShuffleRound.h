#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

// One round of shuffled play: every row of the list once, in an order of
// its own, before any row plays again. Rows are known by their files' paths
// (a path held by two rows counts twice), so the round holds through edits
// of the list: a row moved keeps its place in the order, a new row takes a
// place of its own, a row deleted drops out. A list that shares no file with
// the round (replaced whole) starts a new one.
//
// The order is a rank per path drawn from the round's seed, so that asking
// for the next row changes nothing: the advance and the cue of the coming
// file get the same answer until a file is played.
class ShuffleRound {
public:
    using RandomSource = std::function<std::uint64_t()>;
    explicit ShuffleRound(RandomSource random);
    // Drawn from the system's source of randomness.
    ShuffleRound();

    // The row to play next among the rows' paths (an empty path is no file):
    // the row not played yet in this round that comes first in its order;
    // none when every row has played.
    std::optional<int> next(const QStringList& paths) const;
    // The first row of the round after this one, which is not the file
    // playing now while another row is there.
    std::optional<int> firstOfNextRound(const QStringList& paths, const QString& loaded) const;
    // A file of the list was opened to be played: it counts as played in
    // this round, or starts the next round when every row has played.
    void played(const QString& path, const QStringList& paths);
    // A fresh round: nothing played, a new order.
    void restart();
    // The file played in this round before `current` (none at its start).
    QString playedBefore(const QString& current) const;

private:
    std::optional<int> firstUnplayed(const QStringList& paths, std::uint64_t seed, const QHash<QString, int>& counts,
                                     const QString& avoid) const;
    bool sharesFilesWith(const QStringList& paths) const;
    void startNextRound();

    RandomSource random;
    std::uint64_t seed;
    std::uint64_t nextSeed;
    QHash<QString, int> playCounts; // plays of each path in this round
    QStringList history;            // the round's files, in the order played
};
