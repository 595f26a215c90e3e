// What the end-of-track advance plays next, from the playlist's two columns,
// the current row and the loaded file: one rule for the advance, the cue of
// the coming file and the media controls' Next.

#include "core/AdvanceChoice.h"
#include "core/ShuffleRound.h"

#include <QSet>
#include <random>

#include <QTest>

namespace {

// The title handed to chooseAdvance as the placeholder's; columns() gives it to each row written
// without '|'.
const QString Placeholder = QStringLiteral("<празно>");
using Kind = AdvanceChoice::Kind;

// Rows written as "text|path"; a row without '|' is the placeholder.
PlaylistColumns columns(const QStringList& rows)
{
    // The list is captured by value, because the functions returned below outlive the parameter.
    const auto part = [rows](int row, int index) {
        // A row outside the list reads as empty text in both columns, so a lookup past either end
        // does no harm to the test.
        if (row < 0 || row >= rows.size())
            return QString();
        // "X|" splits into "X" and "", a titled row with an empty path; "<>" stays one part and
        // becomes the placeholder. The number of parts tells the two apart.
        const QStringList parts = rows.at(row).split('|');
        if (parts.size() < 2)
            return index == 0 ? Placeholder : QString();
        return parts.at(index);
    };
    return {int(rows.size()), [part](int row) { return part(row, 0); }, [part](int row) { return part(row, 1); }};
}

// The second member turns shuffling on, so these three modes keep the list's order.
const PlayModes Off{};
const PlayModes RepeatTrack{RepeatMode::Track, false};
const PlayModes RepeatList{RepeatMode::Playlist, false};

// A source of the same numbers in every run.
ShuffleRound::RandomSource seededRandom(std::uint64_t seed)
{
    // Copies of the lambda share one engine, so the numbers go on from copy to copy instead of
    // starting over.
    return [engine = std::make_shared<std::mt19937_64>(seed)] { return (*engine)(); };
}

// The paths are all different ("/m/0.mp3", "/m/1.mp3" and so on), so a path identifies one row in
// the shuffle tests.
QStringList entryPaths(int count)
{
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths.append(QStringLiteral("/m/%1.mp3").arg(i));
    return paths;
}

// The rows of a list of paths, with the placeholder below them.
PlaylistColumns listOf(const QStringList& paths)
{
    // Row i of the result is paths[i]: "/m/3.mp3" becomes "3.mp3|/m/3.mp3". The placeholder comes
    // last and so shifts no index.
    QStringList rows;
    for (const QString& path : paths)
        rows.append(path.section('/', -1) + '|' + path);
    rows.append(QStringLiteral("<>"));
    return columns(rows);
}

// Plays the list shuffled from the marked row as the advance would, and
// gives the rows in the order they played, up to the end of the round.
QList<int> playRound(const QStringList& paths, int marked, ShuffleRound& round)
{
    QList<int> played{marked};
    // The marked row is reported before the first question, so the round counts it as played and
    // does not offer it again.
    round.played(paths.at(marked), paths);
    int current = marked;
    for (;;) {
        // The loaded path is that of the current row, so no other row counts as marked and the
        // choice has to come from the round.
        const AdvanceChoice choice =
            chooseAdvance(current, listOf(paths), Placeholder, paths.at(current), {RepeatMode::None, true}, &round);
        if (choice.kind == Kind::EndOfList)
            return played;
        // An empty list stands for failure, which the callers notice by its size. The size check
        // also ends a round that never finishes: with 7 paths the loop gives up once 8 rows have
        // been played.
        if (!choice.plays() || !choice.movesCurrentRow || played.size() > paths.size())
            return {};
        current = choice.row;
        played.append(current);
        round.played(paths.at(current), paths);
    }
}

} // namespace

// QFETCH and addColumn need these types as metatypes; the macro must stand outside any namespace.
Q_DECLARE_METATYPE(AdvanceChoice::Kind)
Q_DECLARE_METATYPE(PlayModes)

class AdvanceChoiceTest : public QObject {
    Q_OBJECT
private slots:
    // The values of a row follow the order of the columns. Where the current row's path equals the
    // loaded one, the advance leaves that row; where they differ, the marked row itself is played
    // and "moves" is false.
    void choice_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<PlayModes>("modes");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("moves");
        QTest::addColumn<QString>("path");
        const QStringList abc{"A|/m/A.mp3", "B|/m/B.mp3", "C|/m/C.mp3", "<>"};
        QTest::newRow("the next row") << abc << 0 << "/m/A.mp3" << Off << Kind::PlayRow << 1 << true << "/m/B.mp3";
        QTest::newRow("a marked row") << abc << 2 << "/m/A.mp3" << Off << Kind::PlayRow << 2 << false << "/m/C.mp3";
        // Paths are compared, not row numbers: row 2 holds the loaded path as row 0 does, so the
        // advance goes on from row 2 to row 3.
        QTest::newRow("a marked row with the same path: the row after it")
            << QStringList{"A|/m/A.mp3", "B|/m/B.mp3", "A|/m/A.mp3", "C|/m/C.mp3", "<>"} << 2 << "/m/A.mp3" << Off
            << Kind::PlayRow << 3 << true << "/m/C.mp3";
        QTest::newRow("paths differing in case differ") << QStringList{"a|/m/a.mp3", "A|/m/A.mp3", "<>"} << 1
                                                       << "/m/a.mp3" << Off << Kind::PlayRow << 1 << false << "/m/A.mp3";
        // The end of the list names no row: -1 and an empty path.
        QTest::newRow("the last entry: end of the list") << abc << 2 << "/m/C.mp3" << Off << Kind::EndOfList << -1 << false
                                                          << "";
        // Unlike the end of the list, this keeps the marked row's number, 3, in the answer.
        QTest::newRow("the placeholder marked: nothing") << abc << 3 << "/m/A.mp3" << Off << Kind::Nothing << 3 << false
                                                          << "";
        QTest::newRow("an entry below the placeholder, the last row: end of the list")
            << QStringList{"<>", "A|/m/A.mp3"} << 1 << "/m/A.mp3" << Off << Kind::EndOfList << -1 << false << "";
        // The advance stops at the row without a path instead of looking further down for one that
        // plays.
        QTest::newRow("a next row without a path: moved to, nothing plays")
            << QStringList{"A|/m/A.mp3", "X|", "<>"} << 0 << "/m/A.mp3" << Off << Kind::Nothing << 1 << true << "";
        QTest::newRow("a pending row plays its path") << QStringList{"A|/m/A.mp3", "В процес на отваряне|/m/P.wav", "<>"}
                                                      << 0 << "/m/A.mp3" << Off << Kind::PlayRow << 1 << true << "/m/P.wav";
        // An empty loaded path matches no entry, so the marked row counts as not yet played.
        QTest::newRow("nothing loaded: the marked row") << abc << 1 << "" << Off << Kind::PlayRow << 1 << false
                                                         << "/m/B.mp3";
        QTest::newRow("repeat the track: the same row again")
            << abc << 1 << "/m/B.mp3" << RepeatTrack << Kind::PlayRow << 1 << false << "/m/B.mp3";
        QTest::newRow("repeat the track at the end of the list")
            << abc << 2 << "/m/C.mp3" << RepeatTrack << Kind::PlayRow << 2 << false << "/m/C.mp3";
        // B is loaded but row 0 is marked, so A plays: repeating the track does not override the
        // user's mark.
        QTest::newRow("repeat the track: a marked row wins")
            << abc << 0 << "/m/B.mp3" << RepeatTrack << Kind::PlayRow << 0 << false << "/m/A.mp3";
        QTest::newRow("repeat the list: the next row")
            << abc << 0 << "/m/A.mp3" << RepeatList << Kind::PlayRow << 1 << true << "/m/B.mp3";
        // The placeholder in row 3 is no entry, so the list wraps from row 2 to row 0.
        QTest::newRow("repeat the list: after the last row the first")
            << abc << 2 << "/m/C.mp3" << RepeatList << Kind::PlayRow << 0 << true << "/m/A.mp3";
        // Wrapping counts as a move even onto the same row, so "moves" is true here but false when
        // the track is repeated.
        QTest::newRow("repeat the list of one row")
            << QStringList{"A|/m/A.mp3", "<>"} << 0 << "/m/A.mp3" << RepeatList << Kind::PlayRow << 0 << true
            << "/m/A.mp3";
        QTest::newRow("repeat the list: a marked row wins")
            << abc << 1 << "/m/C.mp3" << RepeatList << Kind::PlayRow << 1 << false << "/m/B.mp3";
        // The wrap does not search for a playable row either: it lands on row 0 and nothing plays.
        QTest::newRow("repeat the list: a first row without a path is moved to")
            << QStringList{"X|", "A|/m/A.mp3", "<>"} << 1 << "/m/A.mp3" << RepeatList << Kind::Nothing << 0 << true
            << "";
        QTest::newRow("repeat an empty list: the placeholder marked")
            << QStringList{"<>"} << 0 << "/m/A.mp3" << RepeatList << Kind::Nothing << 0 << false << "";
    }
    void choice()
    {
        QFETCH(QStringList, rows);
        QFETCH(int, current);
        QFETCH(QString, loaded);
        QFETCH(PlayModes, modes);
        QFETCH(Kind, kind);
        QFETCH(int, row);
        QFETCH(bool, moves);
        QFETCH(QString, path);
        // No round is passed, as none of these modes shuffles.
        const AdvanceChoice choice = chooseAdvance(current, columns(rows), Placeholder, loaded, modes);
        QCOMPARE(choice.kind, kind);
        QCOMPARE(choice.row, row);
        QCOMPARE(choice.movesCurrentRow, moves);
        QCOMPARE(choice.path, path);
        // plays() must hold for PlayRow alone, not for a Nothing that still moves the row.
        QCOMPARE(choice.plays(), kind == Kind::PlayRow);
    }

    void previous_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<PlayModes>("modes");
        QTest::addColumn<int>("row");
        QTest::newRow("the row above") << 2 << Off << 1;
        QTest::newRow("none above the first row") << 0 << Off << -1;
        // Going back from row 0 wraps to row 2, the last entry, and not to the placeholder in row
        // 3.
        QTest::newRow("the last row above the first when the list repeats") << 0 << RepeatList << 2;
        QTest::newRow("the track repeated: the row above") << 1 << RepeatTrack << 0;
        QTest::newRow("from the placeholder: the row above") << 3 << RepeatList << 2;
    }
    void previous()
    {
        QFETCH(int, current);
        QFETCH(PlayModes, modes);
        QFETCH(int, row);
        const QStringList abc{"A|/m/A.mp3", "B|/m/B.mp3", "C|/m/C.mp3", "<>"};
        // The current row's own path counts as loaded, so no mark interferes. For the placeholder
        // in row 3 it is empty.
        const QString loaded = columns(abc).pathAt(current);
        QCOMPARE(choosePrevious(current, columns(abc), Placeholder, loaded, modes).row, row);
    }

    // Every row once per round, the marked row first, a new order each round.
    void shuffle_playsEveryRowOncePerRound()
    {
        const QStringList paths = entryPaths(7);
        ShuffleRound round(seededRandom(1));
        // 7 first rows with 720 orders each make 5040 possible orders. A thousand evenly random
        // draws give about 900 different ones, so the bound of 500 below leaves a wide margin.
        QSet<QList<int>> orders;
        for (int i = 0; i < 1000; ++i) {
            const int marked = i % int(paths.size());
            const QList<int> played = playRound(paths, marked, round);
            // The size comes first: a failed round is an empty list, on which first() must not be
            // called.
            QCOMPARE(played.size(), paths.size());
            QCOMPARE(played.first(), marked);
            // As many different rows as paths means that none was repeated and none left out.
            QCOMPARE(QSet<int>(played.begin(), played.end()).size(), paths.size());
            orders.insert(played);
            round.restart();
        }
        // 7 rows: 720 orders after each marked row; a fixed order would give 7.
        QVERIFY2(orders.size() > 500, qPrintable(QString::number(orders.size())));
    }

    // The repeated list goes on round after round; a round never starts with
    // the file that ended the one before.
    void shuffle_repeatedListGoesOnInRounds()
    {
        const QStringList paths = entryPaths(5);
        ShuffleRound round(seededRandom(2));
        int current = 0;
        round.played(paths.at(current), paths);
        QList<int> played{current};
        // Starts at 1 because row 0 is already in the list; the loop ends with 5000 rows, exactly
        // 1000 rounds of 5.
        for (int i = 1; i < 5 * 1000; ++i) {
            const AdvanceChoice choice = chooseAdvance(current, listOf(paths), Placeholder, paths.at(current),
                                                       {RepeatMode::Playlist, true}, &round);
            QVERIFY(choice.plays());
            // This also covers the seam between rounds, such as the fifth and sixth rows played,
            // which the check by blocks below cannot see.
            QVERIFY2(choice.row != current, "the same row twice in a row");
            // What is asked for stays the answer until a file plays (the cue asks often).
            QCOMPARE(chooseAdvance(current, listOf(paths), Placeholder, paths.at(current), {RepeatMode::Playlist, true},
                                   &round)
                         .row,
                     choice.row);
            current = choice.row;
            round.played(paths.at(current), paths);
            played.append(current);
        }
        // The list never changes here, so rounds start at 0, 5, 10 and so on, and each block of
        // five must hold every row.
        for (int start = 0; start < played.size(); start += 5) {
            const QList<int> one = played.mid(start, 5);
            QCOMPARE(QSet<int>(one.begin(), one.end()).size(), 5);
        }
    }

    // Edits during a round: rows added are played in the same round, rows
    // moved or deleted change nothing of the promise; no row twice.
    void shuffle_editsDuringARound()
    {
        // One engine serves all trials, so each gets different edits while a whole run stays
        // repeatable.
        std::mt19937 edits(3);
        for (int trial = 0; trial < 1000; ++trial) {
            QStringList paths = entryPaths(6);
            ShuffleRound round(seededRandom(100 + trial));
            int current = int(edits() % paths.size());
            round.played(paths.at(current), paths);
            // Holds paths rather than rows, since edits shift the row numbers.
            QSet<QString> played{paths.at(current)};
            int added = 0;
            for (;;) {
                // An edit: add a new row, move a row, or delete a row not playing.
                const QString loaded = paths.at(current);
                switch (edits() % 4) {
                case 0:
                    // The + 1 allows inserting after the last entry; the counter keeps each added
                    // path unique within the trial.
                    paths.insert(int(edits() % (paths.size() + 1)), QStringLiteral("/m/new%1.mp3").arg(added++));
                    break;
                case 1:
                    // Both positions may be the same, which leaves the list as it was.
                    paths.move(int(edits() % paths.size()), int(edits() % paths.size()));
                    break;
                case 2:
                    if (paths.size() > 2) {
                        const int row = int(edits() % paths.size());
                        // The loaded file is never deleted, so indexOf() below always finds it.
                        if (paths.at(row) != loaded) {
                            // A deleted file leaves the played set too, so that the set can equal
                            // the remaining list at the end.
                            played.remove(paths.at(row));
                            paths.removeAt(row);
                        }
                    }
                    break;
                default:
                    break;
                }
                // The edit may have moved the loaded file: an insertion at 0 takes it from row 2
                // to row 3. With the old number another row would look marked.
                current = int(paths.indexOf(loaded));
                const AdvanceChoice choice =
                    chooseAdvance(current, listOf(paths), Placeholder, loaded, {RepeatMode::None, true}, &round);
                if (choice.kind == Kind::EndOfList)
                    break;
                QVERIFY(choice.plays());
                QVERIFY2(!played.contains(choice.path), qPrintable(choice.path + " played twice"));
                current = choice.row;
                played.insert(choice.path);
                round.played(choice.path, paths);
            }
            // Equality checks both ways: every file left in the list was played, added ones
            // included, and nothing else was.
            QCOMPARE(played, QSet<QString>(paths.begin(), paths.end()));
        }
    }

    // A list replaced whole starts a new round; the marked row still wins.
    void shuffle_listReplacedWholeStartsANewRound()
    {
        ShuffleRound round(seededRandom(4));
        const QStringList first = entryPaths(3);
        QCOMPARE(playRound(first, 0, round).size(), 3);
        QStringList second;
        for (int i = 0; i < 4; ++i)
            second.append(QStringLiteral("/other/%1.ogg").arg(i));
        // The round of the first list is used up, so a value here shows that the unknown paths
        // opened a new one.
        QVERIFY(round.next(second).has_value());
        QCOMPARE(playRound(second, 2, round).size(), 4);
        // Marked in the middle of a round: that row, although it played.
        const AdvanceChoice marked =
            chooseAdvance(1, listOf(second), Placeholder, second.at(3), {RepeatMode::None, true}, &round);
        // All four files have played and row 3 is loaded, yet the marked row 1 is chosen. It is
        // already the current row, so nothing moves.
        QCOMPARE(marked.row, 1);
        QVERIFY(!marked.movesCurrentRow);
    }
};

// Runs without a GUI application, so the test needs no display.
QTEST_GUILESS_MAIN(AdvanceChoiceTest)
#include "test_advance_choice.moc"
