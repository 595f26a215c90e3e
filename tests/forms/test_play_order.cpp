// Repeat and shuffle with the real engine: the list of three short tones
// played from its first row in each mode, as the menu's items set it; what
// the player opens one after another, and how it stands at the end.

#include "FormTesting.h"
#include "MediaFixtures.h"

#include <QAccessible>
#include <QActionGroup>
#include <QSet>
#include <QSignalSpy>

using namespace FormTesting;

Q_DECLARE_METATYPE(RepeatMode)

class PlayOrderTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { prepareApplication(); }

    void advanceInEachMode_data()
    {
        QTest::addColumn<RepeatMode>("repeat");
        QTest::addColumn<bool>("shuffle");
        QTest::addColumn<int>("opens");     // files opened before the test looks
        QTest::addColumn<QString>("order"); // the rows opened, "?" any; "" the list stops after them
        QTest::addColumn<bool>("stops");
        QTest::newRow("off: once, in order, then Pause") << RepeatMode::None << false << 3 << "ABC" << true;
        QTest::newRow("the track again and again") << RepeatMode::Track << false << 4 << "AAAA" << false;
        QTest::newRow("the list from its first row") << RepeatMode::Playlist << false << 5 << "ABCAB" << false;
        QTest::newRow("shuffled: one round, then Pause") << RepeatMode::None << true << 3 << "A??" << true;
        QTest::newRow("shuffled and repeated: round after round") << RepeatMode::Playlist << true << 6 << "A?????"
                                                                  << false;
    }
    void advanceInEachMode()
    {
        QFETCH(RepeatMode, repeat);
        QFETCH(bool, shuffle);
        QFETCH(int, opens);
        QFETCH(QString, order);
        QFETCH(bool, stops);
        const QMap<QChar, QString> paths{{'A', MediaFixtures::tone("wav", 1, "order A")},
                                         {'B', MediaFixtures::tone("wav", 1, "order B")},
                                         {'C', MediaFixtures::tone("wav", 1, "order C")}};
        auto program = startProgram();
        TForm1& f = program->Form1;
        tickByHand({f.Timer3, f.Timer4});
        QVERIFY(f.RepeatNoneItem->isChecked() && !f.ShuffleItem->isChecked()); // off at start
        QAction* repeatItem = repeat == RepeatMode::Track      ? f.RepeatTrackItem
                              : repeat == RepeatMode::Playlist ? f.RepeatListItem
                                                               : f.RepeatNoneItem;
        repeatItem->trigger();
        if (shuffle)
            f.ShuffleItem->trigger();
        QCOMPARE(f.Modes.repeat, repeat);
        QCOMPARE(f.Modes.shuffle, shuffle);

        f.LoadTrackFromPath(paths['A']);
        f.InsertEntriesAt(1, {paths['B'], paths['C']});
        QSignalSpy opened(f.MediaPlayer1, &MediaDevice::opening);
        click(f.Image2);
        QVERIFY(f.IsPlaying);
        QTRY_VERIFY_WITH_TIMEOUT(opened.size() >= opens - 1, 30000); // (A was opened before)
        if (stops)
            QTRY_VERIFY_WITH_TIMEOUT(!f.IsPlaying, 10000);

        QString seen = QStringLiteral("A");
        for (const QList<QVariant>& open : opened)
            seen += paths.key(open.first().toString(), '-');
        seen.truncate(opens);
        QCOMPARE(seen.size(), order.size());
        for (int i = 0; i < order.size(); ++i)
            if (order.at(i) != '?')
                QCOMPARE(seen.at(i), order.at(i));
        // Shuffled: every row once in each round of three.
        for (int round = 0; shuffle && round + 3 <= seen.size(); round += 3)
            QCOMPARE(QSet<QChar>({seen.at(round), seen.at(round + 1), seen.at(round + 2)}).size(), 3);
        if (stops) {
            // As today: the last file played rewound, left standing with "Пауза".
            QCOMPARE(opened.size(), 2);
            f.Timer1Timer();
            QCOMPARE(f.Label13->caption(), QString("Пауза"));
            QCOMPARE(f.MediaPlayer1->CurrentPosition(), 1);
            QVERIFY(f.Image2->showsPictureOf(*f.Image5));
            QCOMPARE(f.MediaPlayer1->FileName, paths[seen.back()]);
        } else {
            QVERIFY(f.IsPlaying);
        }
        click(f.Image20);
    }

    // The keys cycle the modes as the items do, and the items show them.
    void keysSetTheModes()
    {
        auto program = startProgram();
        TForm1& f = program->Form1;
        const QList<QAction*> items{f.RepeatNoneItem, f.RepeatTrackItem, f.RepeatListItem, f.RepeatNoneItem};
        for (QAction* item : items) {
            QVERIFY(item->isChecked());
            QTest::keyClick(&f, Qt::Key_L);
        }
        QTest::keyClick(&f, Qt::Key_R);
        QVERIFY(f.Modes.shuffle && f.ShuffleItem->isChecked());
        QTest::keyClick(&f, Qt::Key_R);
        QVERIFY(!f.Modes.shuffle && !f.ShuffleItem->isChecked());
        // Below the menu's own items, after a separator; the repeat items
        // one choice of three.
        const QList<QAction*> menu = f.PopupMenu1->actions();
        const qsizetype repeatAt = menu.indexOf(f.RepeatMenu->menuAction());
        QVERIFY(repeatAt > 0 && menu.at(repeatAt - 1)->isSeparator());
        QCOMPARE(menu.value(repeatAt + 1), f.ShuffleItem);
        QCOMPARE(f.RepeatMenu->title(), QString("Повтаряй"));
        QCOMPARE(f.ShuffleItem->text(), QString("Разбъркано"));
        QCOMPARE(f.RepeatMenu->actions(), QList<QAction*>({f.RepeatNoneItem, f.RepeatTrackItem, f.RepeatListItem}));
        QCOMPARE(f.RepeatTrackItem->text(), QString("песента"));
        QVERIFY(f.RepeatNoneItem->actionGroup() && f.RepeatNoneItem->actionGroup()->isExclusive());
        // A screen reader finds them by name, checkable, and checked as set.
        f.SetRepeatMode(RepeatMode::Track);
        QAccessibleInterface* repeatMenu = QAccessible::queryAccessibleInterface(f.RepeatMenu);
        QVERIFY(repeatMenu);
        QStringList checkedNames;
        for (int i = 0; i < repeatMenu->childCount(); ++i) {
            QAccessibleInterface* item = repeatMenu->child(i);
            QVERIFY(item->state().checkable);
            if (item->state().checked)
                checkedNames << item->text(QAccessible::Name);
        }
        QCOMPARE(checkedNames, QStringList{"песента"});
        // The keys beside the items, live only inside the open menu.
        QCOMPARE(f.ShuffleItem->shortcut(), QKeySequence(Qt::Key_R));
        QCOMPARE(f.ShuffleItem->shortcutContext(), Qt::WidgetShortcut);
        QCOMPARE(f.RepeatMenu->menuAction()->shortcut(), QKeySequence(Qt::Key_L));
    }
};

QTEST_MAIN(PlayOrderTest)
#include "test_play_order.moc"
