/*
 * Picks shuffled rows by ranking their paths under a seed and taking the lowest rank not yet
 * played. The questions are const and draw no random numbers, so they can be repeated freely;
 * played() alone moves a round on, through restart() or startNextRound() where needed. The seed of
 * the following round is drawn ahead, which lets its first row be known before that round begins.
 */
#include "core/ShuffleRound.h"

#include <limits>
#include <memory>
#include <random>
#include <tuple>

namespace {

// A well-mixed 64-bit rank of a path under a seed (FNV-1a over its UTF-16
// units, then SplitMix64's finaliser): a new seed is a new order.
std::uint64_t rankOf(const QString& path, std::uint64_t seed)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL ^ seed;
    for (const QChar unit : path) {
        hash ^= unit.unicode();
        hash *= 0x100000001b3ULL;
    }
    hash += 0x9e3779b97f4a7c15ULL;
    hash = (hash ^ (hash >> 30)) * 0xbf58476d1ce4e5b9ULL;
    hash = (hash ^ (hash >> 27)) * 0x94d049bb133111ebULL;
    return hash ^ (hash >> 31);
}

} // namespace

// The parameter has been moved from by the time the seeds are drawn, so they go through
// this->random. That member is declared before both seeds and is therefore ready first.
ShuffleRound::ShuffleRound(RandomSource random) : random(std::move(random)), seed(this->random()), nextSeed(this->random())
{
}

ShuffleRound::ShuffleRound()
    : ShuffleRound([engine = std::make_shared<std::mt19937_64>(std::random_device{}())] { return (*engine)(); })
{
}

std::optional<int> ShuffleRound::firstUnplayed(const QStringList& paths, std::uint64_t roundSeed,
                                               const QHash<QString, int>& counts, const QString& avoid) const
{
    // The n-th row holding a path is played when the path has played more than n times.
    QHash<QString, int> seen;
    std::optional<int> best;
    std::tuple<std::uint64_t, int> bestKey{std::numeric_limits<std::uint64_t>::max(), 0};
    std::optional<int> avoided;
    for (int row = 0; row < paths.size(); ++row) {
        const QString& path = paths.at(row);
        if (path.isEmpty())
            continue;
        // With one play of A counted and rows A, B, A, row 0 has occurrence 0 and is played, while
        // row 2 has occurrence 1 and is still open.
        const int occurrence = seen[path]++;
        if (occurrence < counts.value(path))
            continue;
        // The file to avoid is only set aside: it is the answer when no other row is open, as in a
        // list of one file.
        if (path == avoid) {
            if (!avoided)
                avoided = row;
            continue;
        }
        // Rows with the same path have the same rank, so the row number settles which comes first.
        const std::tuple<std::uint64_t, int> key{rankOf(path, roundSeed), row};
        if (!best || key < bestKey) {
            best = row;
            bestKey = key;
        }
    }
    return best ? best : avoided;
}

bool ShuffleRound::sharesFilesWith(const QStringList& paths) const
{
    // A round with nothing played fits any list. Otherwise the first played() would restart it and
    // change the order next() has already answered from.
    if (playCounts.isEmpty())
        return true;
    for (const QString& path : paths)
        if (playCounts.contains(path))
            return true;
    return false;
}

std::optional<int> ShuffleRound::next(const QStringList& paths) const
{
    static const QHash<QString, int> none;
    return firstUnplayed(paths, seed, sharesFilesWith(paths) ? playCounts : none, QString());
}

std::optional<int> ShuffleRound::firstOfNextRound(const QStringList& paths, const QString& loaded) const
{
    return firstUnplayed(paths, nextSeed, {}, loaded);
}

void ShuffleRound::played(const QString& path, const QStringList& paths)
{
    // Both checks must see the round before this play is counted. Counted first, the path would
    // always make the list share a file, and the last open row would end its own round.
    if (!sharesFilesWith(paths))
        restart();
    else if (!next(paths))
        startNextRound();
    ++playCounts[path];
    history.append(path);
}

void ShuffleRound::restart()
{
    seed = random();
    nextSeed = random();
    playCounts.clear();
    history.clear();
}

void ShuffleRound::startNextRound()
{
    // Taking over the seed drawn earlier keeps the order that firstOfNextRound() answered from.
    seed = nextSeed;
    nextSeed = random();
    playCounts.clear();
    history.clear();
}

QString ShuffleRound::playedBefore(const QString& current) const
{
    // The latest play counts when a path was played twice. Index 0 and -1 (not in this round) both
    // give an empty string.
    const qsizetype at = history.lastIndexOf(current);
    return at > 0 ? history.at(at - 1) : QString();
}
