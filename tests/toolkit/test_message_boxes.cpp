// The program's message box, the default error box, and what happens to an
// error that escapes a handler.
#include "ModalBoxCloser.h"
#include "toolkit/ComponentTimer.h"
#include "toolkit/DefaultErrorBox.h"
#include "toolkit/GuardedApplication.h"
#include "toolkit/HandlerInvocation.h"
#include "toolkit/MessageBoxes.h"

#include <QScreen>
#include <QTest>
#include <stdexcept>

namespace {

const QString title = QStringLiteral("Orvin Player");

// An object whose event handler fails the way a careless handler would.
class FailingReceiver : public QObject {
public:
    // The two types are distinct values in Qt's range for custom events, so one receiver can be
    // told either to fail or to count.
    static constexpr QEvent::Type failType = QEvent::Type(QEvent::User + 1);
    static constexpr QEvent::Type countType = QEvent::Type(QEvent::User + 2);
    int counted = 0;

protected:
    // The throw leaves event() itself, outside any invokeHandler call, so the exception travels
    // through Qt's event delivery. Types other than the two above keep the normal QObject
    // treatment.
    bool event(QEvent* event) override
    {
        if (event->type() == failType)
            throw std::runtime_error("Access violation");
        if (event->type() == countType) {
            ++counted;
            return true;
        }
        return QObject::event(event);
    }
};

// Repeats a 26-character phrase 60 times, giving 1560 characters on one line. The spaces leave
// places where the label can break it.
QString longText()
{
    QString text;
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("Отворете мултимедиен файл ");
    return text;
}

} // namespace

// QTest finds the private slots through the meta-object and runs each test once per row of its
// _data slot. The tests share no fixture: each makes its own ModalBoxCloser, so its counts start
// afresh.
class MessageBoxesTest : public QObject {
    Q_OBJECT
private slots:
    void messageBoxLooksAsTheProgramsOwn()
    {
        // The closer has to exist before the box opens, as its records are read as soon as
        // showMessageBox returns.
        ModalBoxCloser closer;
        showMessageBox(QStringLiteral("Грешка при отварянето на файла! Моля, опитайте пак."));
        QCOMPARE(closer.boxesSeen, 1);
        QCOMPARE(closer.title, title);
        QCOMPARE(closer.icon, QMessageBox::NoIcon);
        QCOMPARE(closer.buttonTexts, QStringList{QStringLiteral("OK")});
        QCOMPARE(closer.text, QStringLiteral("Грешка при отварянето на файла! Моля, опитайте пак."));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // QRect::center() gives whole pixels, so a box of odd width on a screen of even width
        // cannot be centred exactly. One pixel of slack allows for that.
        QVERIFY2(qAbs(closer.geometry.center().x() - screen.center().x()) <= 1 &&
                     qAbs(closer.geometry.center().y() - screen.center().y()) <= 1,
                 "the box is centred on the screen");
    }

    void eachKeyPressesOk_data()
    {
        QTest::addColumn<int>("key");
        // Qt has separate codes for the two Enter keys, hence a row for each.
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
    }
    void eachKeyPressesOk()
    {
        QFETCH(int, key);
        ModalBoxCloser closer{Qt::Key(key)};
        showMessageBox(QStringLiteral("?"));
        QCOMPARE(closer.boxesSeen, 1);
        // One box seen does not tell how it was closed, so the key's own result is checked
        // separately.
        QVERIFY2(!closer.keyFailed, "the key closed the box");
    }

    void textWrapsAtHalfTheScreen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wraps");
        QTest::newRow("short") << QStringLiteral("Кратък текст") << false;
        QTest::newRow("long") << longText() << true;
        // Three short pieces of text separated by Windows line ends. Explicit breaks must not
        // count as wrapping, and this is the row that gives the check for '\r' something to find.
        QTest::newRow("credit lines") << QStringLiteral("Първо.\r\n\r\nЕкип\r\nadresa@example.org") << false;
    }
    void textWrapsAtHalfTheScreen()
    {
        QFETCH(QString, text);
        QFETCH(bool, wraps);
        ModalBoxCloser closer;
        showMessageBox(text);
        const int halfScreen = QGuiApplication::primaryScreen()->geometry().width() / 2;
        QCOMPARE(closer.labelWraps, wraps);
        QVERIFY(closer.labelGeometry.width() <= halfScreen);
        // Wrapped text must fill the limit exactly, while text that fits need only stay within it.
        // On a screen 1366 wide the limit is 683.
        if (wraps)
            QCOMPARE(closer.labelGeometry.width(), halfScreen);
        QVERIFY(!closer.text.contains(QLatin1Char('\r')));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QVERIFY(qAbs(closer.geometry.center().x() - screen.center().x()) <= 1);
    }

    // The rows fix the rule that a full stop follows only a final letter or digit; any other
    // ending, a trailing space included, stays as it is. The Cyrillic row rules out a test for
    // ASCII letters alone, and the empty row has no last character to look at.
    void errorTextGetsAFullStop_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "Disk full" << "Disk full.";
        QTest::newRow("digit") << "Error 42" << "Error 42.";
        QTest::newRow("full stop") << "Done." << "Done.";
        QTest::newRow("exclamation") << "Oops!" << "Oops!";
        QTest::newRow("closing bracket") << "Index out of bounds (5)" << "Index out of bounds (5)";
        QTest::newRow("hyphen") << "Ends with -" << "Ends with -";
        QTest::newRow("space") << "Ends with space " << "Ends with space ";
        QTest::newRow("Cyrillic") << "Грешка" << "Грешка.";
        QTest::newRow("empty") << "" << "";
    }
    void errorTextGetsAFullStop()
    {
        QFETCH(QString, error);
        QFETCH(QString, shown);
        QCOMPARE(defaultErrorBoxText(error), shown);
    }

    void errorInHandlerShowsTheErrorBoxAndTheProgramGoesOn_data()
    {
        QTest::addColumn<bool>("standardError");
        QTest::addColumn<QString>("shown");
        QTest::newRow("std::exception") << true << "Грешка при четене.";
        // This row throws an int, which carries no message, so a fixed text is expected instead.
        QTest::newRow("anything else") << false << "Непозната грешка.";
    }
    void errorInHandlerShowsTheErrorBoxAndTheProgramGoesOn()
    {
        QFETCH(bool, standardError);
        QFETCH(QString, shown);
        bool laterStep = false;
        ModalBoxCloser closer;
        // invokeHandler reports by its result whether the handler ran to its end. The exception
        // must not come out of this call, or the checks below would never be reached.
        const bool completed = invokeHandler([&] {
            if (standardError)
                throw std::runtime_error("Грешка при четене");
            throw 42;
            laterStep = true;
        });
        QVERIFY(!completed);
        QVERIFY(!laterStep);
        QCOMPARE(closer.boxesSeen, 1);
        QCOMPARE(closer.title, title);
        QCOMPARE(closer.icon, QMessageBox::Critical);
        QCOMPARE(closer.text, shown);
        QCOMPARE(closer.buttonTexts, QStringList{QStringLiteral("OK")});

        // A failed call must leave nothing behind that stops the next handler from running.
        bool ran = false;
        QVERIFY(invokeHandler([&] { ran = true; }));
        QVERIFY(ran);
        QVERIFY(invokeHandler({})); // no handler set: nothing to do
    }

    void timerGoesOnAfterAnErrorInItsHandler()
    {
        ModalBoxCloser closer;
        ComponentTimer timer(10, true, nullptr);
        int ticks = 0;
        // The count goes up before the throw, so only the first tick fails. Reaching three proves
        // that the timer fired at least twice more after the error, with still just one box shown.
        timer.OnTimer = [&] {
            if (++ticks == 1)
                throw std::runtime_error("First tick fails");
        };
        // QTRY_VERIFY keeps the event loop running while it waits, which the timer needs in order
        // to fire.
        QTRY_VERIFY(ticks >= 3);
        QCOMPARE(closer.boxesSeen, 1);
        QCOMPARE(closer.text, QStringLiteral("First tick fails."));
    }

    void errorEscapingEventDeliveryIsShownAndTheProgramGoesOn()
    {
        FailingReceiver receiver;
        ModalBoxCloser closer;
        // sendEvent leaves ownership with the caller, so this event can live on the stack;
        // postEvent takes ownership, so the posted ones below come from the heap.
        QEvent failing(FailingReceiver::failType);
        QVERIFY(!QCoreApplication::sendEvent(&receiver, &failing));
        QCOMPARE(closer.boxesSeen, 1);
        QCOMPARE(closer.icon, QMessageBox::Critical);
        QCOMPARE(closer.text, QStringLiteral("Access violation."));

        // Posted events: the failing one is dropped, the next one is delivered.
        QCoreApplication::postEvent(&receiver, new QEvent(FailingReceiver::failType));
        // Events of equal priority arrive in the order posted, so a count of 1 means the failing
        // one was already dealt with. The total of two boxes is one for the sent event and one for
        // the posted; a repeated delivery would add a third.
        QCoreApplication::postEvent(&receiver, new QEvent(FailingReceiver::countType));
        QTRY_COMPARE(receiver.counted, 1);
        QCOMPARE(closer.boxesSeen, 2);
    }
};

int main(int argc, char** argv)
{
    // Written out instead of QTEST_MAIN, which would create a plain QApplication and not the
    // GuardedApplication that the last test depends on.
    GuardedApplication app(argc, argv);
    // The same text as `title`, which the tests expect as the caption of both kinds of box.
    app.setApplicationName(QStringLiteral("Orvin Player"));
    MessageBoxesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_message_boxes.moc"
