// What the end-of-track advance plays next, from the playlist's two columns,
// the current row and the loaded file: one rule for the advance, the cue of
// the coming file and the media controls' Next.

#include "core/AdvanceChoice.h"

#include <QTest>

namespace {

const QString Placeholder = QStringLiteral("<празно>");
using Kind = AdvanceChoice::Kind;

// Rows written as "text|path"; a row without '|' is the placeholder.
PlaylistColumns columns(const QStringList& rows)
{
    const auto part = [rows](int row, int index) {
        if (row < 0 || row >= rows.size())
            return QString();
        const QStringList parts = rows.at(row).split('|');
        if (parts.size() < 2)
            return index == 0 ? Placeholder : QString();
        return parts.at(index);
    };
    return {int(rows.size()), [part](int row) { return part(row, 0); }, [part](int row) { return part(row, 1); }};
}

} // namespace

Q_DECLARE_METATYPE(AdvanceChoice::Kind)

class AdvanceChoiceTest : public QObject {
    Q_OBJECT
private slots:
    void choice_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("moves");
        QTest::addColumn<QString>("path");
        const QStringList abc{"A|/m/A.mp3", "B|/m/B.mp3", "C|/m/C.mp3", "<>"};
        QTest::newRow("the next row") << abc << 0 << "/m/A.mp3" << Kind::PlayRow << 1 << true << "/m/B.mp3";
        QTest::newRow("a marked row") << abc << 2 << "/m/A.mp3" << Kind::PlayRow << 2 << false << "/m/C.mp3";
        QTest::newRow("a marked row with the same path: the row after it")
            << QStringList{"A|/m/A.mp3", "B|/m/B.mp3", "A|/m/A.mp3", "C|/m/C.mp3", "<>"} << 2 << "/m/A.mp3"
            << Kind::PlayRow << 3 << true << "/m/C.mp3";
        QTest::newRow("paths differing in case differ") << QStringList{"a|/m/a.mp3", "A|/m/A.mp3", "<>"} << 1
                                                       << "/m/a.mp3" << Kind::PlayRow << 1 << false << "/m/A.mp3";
        QTest::newRow("the last entry: end of the list") << abc << 2 << "/m/C.mp3" << Kind::EndOfList << -1 << false
                                                          << "";
        QTest::newRow("the placeholder marked: nothing") << abc << 3 << "/m/A.mp3" << Kind::Nothing << 3 << false
                                                          << "";
        QTest::newRow("an entry below the placeholder, the last row: end of the list")
            << QStringList{"<>", "A|/m/A.mp3"} << 1 << "/m/A.mp3" << Kind::EndOfList << -1 << false << "";
        QTest::newRow("a next row without a path: moved to, nothing plays")
            << QStringList{"A|/m/A.mp3", "X|", "<>"} << 0 << "/m/A.mp3" << Kind::Nothing << 1 << true << "";
        QTest::newRow("a pending row plays its path") << QStringList{"A|/m/A.mp3", "В процес на отваряне|/m/P.wav", "<>"}
                                                      << 0 << "/m/A.mp3" << Kind::PlayRow << 1 << true << "/m/P.wav";
        QTest::newRow("nothing loaded: the marked row") << abc << 1 << "" << Kind::PlayRow << 1 << false
                                                         << "/m/B.mp3";
    }
    void choice()
    {
        QFETCH(QStringList, rows);
        QFETCH(int, current);
        QFETCH(QString, loaded);
        QFETCH(Kind, kind);
        QFETCH(int, row);
        QFETCH(bool, moves);
        QFETCH(QString, path);
        const AdvanceChoice choice = chooseAdvance(current, columns(rows), Placeholder, loaded);
        QCOMPARE(choice.kind, kind);
        QCOMPARE(choice.row, row);
        QCOMPARE(choice.movesCurrentRow, moves);
        QCOMPARE(choice.path, path);
        QCOMPARE(choice.plays(), kind == Kind::PlayRow);
    }
};

QTEST_GUILESS_MAIN(AdvanceChoiceTest)
#include "test_advance_choice.moc"
