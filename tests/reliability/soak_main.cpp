// Long run: the real main window builds a playlist of short files through
// its Open button and file dialog, then plays the whole list to its end by
// the advance of the progress timer, unattended, a number of times over.
// Prints the resident memory and the open file handles at the start of the
// playback and after each pass. Run it through scripts/soak.
//
// Arguments: [files (50)] [passes (2)] [seconds per file (1)]

#include "../forms/FormTesting.h"
#include "MediaFixtures.h"
#include "ModalDriver.h"
#include "PlaylistActions.h"
#include "toolkit/GuardedApplication.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

qint64 residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

int openFileHandles()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System).size());
}

void report(const char* moment, int tracksStarted)
{
    std::printf("%-22s RSS %7lld kB   open fds %3d   tracks started %d\n", moment, residentKilobytes(),
                openFileHandles(), tracksStarted);
    std::fflush(stdout);
}

int argument(int argc, char** argv, int index, int fallback)
{
    return argc > index ? QByteArray(argv[index]).toInt() : fallback;
}

} // namespace

int main(int argc, char** argv)
{
    GuardedApplication application(argc, argv);
    prepareApplication();
    const int files = qMax(2, argument(argc, argv, 1, 50));
    const int passes = qMax(1, argument(argc, argv, 2, 2));
    const int seconds = qMax(1, argument(argc, argv, 3, 1));

    QStringList paths;
    const char* formats[] = {"wav", "mp3", "ogg", "wma", "mp2"};
    for (int i = 0; i < files; ++i)
        paths << MediaFixtures::tone(formats[i % 5], seconds, QStringLiteral("soak-%1").arg(i, 2, 10, QLatin1Char('0')));

    auto program = FormTesting::startProgram();
    TForm1& f = program->Form1;
    ModalDriver driver;
    report("before the list", 0);
    for (int i = 0; i < files; ++i) {
        PlaylistActions::clickRow(f, i);
        driver.answerFileDialog(paths[i]);
        FormTesting::click(f.Image24);
    }
    if (f.StringGrid1->rowCount() != files + 1 || !driver.messageBoxTexts.isEmpty()) {
        std::fprintf(stderr, "the list was not built: %d rows, %lld messages\n", f.StringGrid1->rowCount(),
                     qlonglong(driver.messageBoxTexts.size()));
        return 1;
    }

    int tracksStarted = 0;
    QString playing;
    report("start of playback", tracksStarted);
    for (int pass = 1; pass <= passes; ++pass) {
        PlaylistActions::doubleClickRow(f, 0);
        // Every track takes its length plus at most one tick to be noticed.
        const QDeadlineTimer deadline(qint64(files) * (seconds + 2) * 1000 + 30000);
        while (!(f.CurrentRow == files - 1 && !f.IsPlaying) && !deadline.hasExpired()) {
            QTest::qWait(100);
            if (f.MediaPlayer1->FileName != playing) {
                playing = f.MediaPlayer1->FileName;
                ++tracksStarted;
            }
        }
        const QByteArray moment = QStringLiteral("after pass %1").arg(pass).toLatin1();
        report(moment.constData(), tracksStarted);
        if (deadline.hasExpired() || !driver.messageBoxTexts.isEmpty()) {
            std::fprintf(stderr, "pass %d did not reach the end of the list (row %d, %lld messages)\n", pass,
                         f.CurrentRow, qlonglong(driver.messageBoxTexts.size()));
            return 1;
        }
        playing.clear();
    }
    return 0;
}
