/*
 * Turns text into calls on MediaDeviceModel and checks what it then answers, with no engine
 * running. A run is split into lines; a news line is parsed, taken by the model and kept as a
 * snapshot of its answers, while a line starting with "=" is compared with what the model answers
 * at that point. Recorded runs are checked against their own "=" lines, and some also by lambdas
 * that look at slices of the snapshots. The remaining tests skip the replay and feed a model
 * directly, to look at the requests, cue state and Open steps that an answer line does not show. A
 * run has a model of its own, so nothing carries over from one row to the next.
 */
#include "media/MediaDeviceModel.h"
#include "media/MediaDeviceTrace.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

using Mode = MediaDeviceModel::Mode;

namespace {

// One step of a replay: the line fed, and what the device would answer after it.
struct Step {
    // The trimmed text as fed. stepsFrom and stepsUntil find a step by comparing it whole, so
    // "seek 1000" does not match "seek 10000".
    std::string line;
    Mode mode;
    // In milliseconds, as is length.
    int position;
    // 0 while the length is unknown: after "load-length none" the answer to a Play is "playing 1
    // 0".
    int length;
    // The "=" lines hold mode, position and length but not this, so the picture is checked on the
    // steps alone.
    bool pictureShown;
};

// Collects instead of failing at once, so that the helpers can stay outside the test functions.
// Comment lines, blank lines and "=" lines add no step.
struct Replay {
    std::vector<Step> steps;
    std::vector<std::string> mismatches; // recorded answers the model no longer gives
    // Lines that did not parse. The model did not get them, so answers after such a line may
    // differ for that reason alone.
    std::vector<std::string> unreadable;
    MediaDeviceModel model;

    // Takes one trimmed line: skips it, compares it as an answer, or passes it to the model as
    // news.
    void feed(const std::string& line)
    {
        // The test for empty must come first, since line[0] is read next. A text that ends in a
        // newline gives an empty last piece.
        if (line.empty() || line[0] == '#')
            return;
        // Compares the whole text, "=" included, with the model as the last news line left it; the
        // model is not changed. A line such as "= playing 500 3000" reads mode, position, length.
        if (line[0] == '=') {
            const std::string now = MediaDeviceTrace::answer(model);
            if (now != line)
                mismatches.push_back("after step " + std::to_string(steps.size()) + ": recorded \"" + line
                                     + "\", now \"" + now + "\"");
            return;
        }
        const std::optional<MediaDeviceModel::News> news = MediaDeviceTrace::parseNews(line);
        if (!news) {
            unreadable.push_back(line);
            return;
        }
        model.take(*news);
        // The requests are dropped, as there is no engine to serve them. What an engine would
        // reply is already in the run as later lines, such as "reload-added 3".
        model.takeRequests();
        // Taken after the news, so a step holds the answers that its own line led to.
        steps.push_back({line, model.mode(), model.position(), model.length(), model.pictureShown()});
    }
};

// Shared by trace files and made-up runs. Trimming also removes a carriage return, which would
// otherwise make the "=" comparison and the line searches fail.
Replay replayText(const QByteArray& text)
{
    Replay replay;
    for (const QByteArray& line : text.split('\n'))
        replay.feed(line.trimmed().toStdString());
    return replay;
}

// The name comes without folder and suffix; ORVIN_MEDIA_TRACES is a string literal, joined to the
// "/" at compile time.
Replay replayFile(const QString& name)
{
    QFile file(QStringLiteral(ORVIN_MEDIA_TRACES "/") + name + ".trace");
    // Ends the whole test program. QVERIFY is no choice here, because on failure it returns
    // without a value, which a function returning a Replay cannot do.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no trace %s", qPrintable(file.fileName()));
    return replayText(file.readAll());
}

// The steps from the first one whose line is `from` (after `skip` such lines) on.
std::vector<Step> stepsFrom(const Replay& replay, const std::string& from, int skip = 0)
{
    for (std::size_t i = 0; i < replay.steps.size(); ++i) {
        // The line is compared first, so skip counts down on matches alone. With skip 1 the first
        // match sees 1 and leaves 0, and the second sees 0 and is returned with all that follows
        // it.
        if (replay.steps[i].line == from && skip-- == 0)
            return {replay.steps.begin() + std::ptrdiff_t(i), replay.steps.end()};
    }
    // Too few matches give an empty list: front() needs a match, and a loop over the result then
    // checks nothing.
    return {};
}

// The steps up to (without) the first one whose line is `until`.
std::vector<Step> stepsUntil(const std::vector<Step>& steps, const std::string& until)
{
    // If the line does not occur, all the steps come back.
    std::vector<Step> before;
    for (const Step& step : steps) {
        if (step.line == until)
            break;
        before.push_back(step);
    }
    return before;
}

bool standsAtItsEnd(const Step& step)
{
    // Without the test of length, a stopped file of unknown length, 0 of 0, would count as
    // standing at its end.
    return step.mode == Mode::Stopped && step.length > 0 && step.position == step.length;
}

} // namespace

// The media device's model, fed the news that the real engine gave in
// recorded runs (tests/media/traces, written by record-media-traces), and a
// few made-up runs for what real runs seldom show.
class MediaDeviceModelTest : public QObject {
    Q_OBJECT

private slots:
    // Every recorded run replays to the answers the device gave in it.
    void recordedRunsReplayToTheirAnswers_data()
    {
        QTest::addColumn<QString>("trace");
        const QStringList traces = QDir(QStringLiteral(ORVIN_MEDIA_TRACES)).entryList({"*.trace"});
        // A missing folder lists as empty too, so a wrong path fails here instead of passing with
        // nothing replayed.
        QVERIFY(!traces.isEmpty());
        // The 6 characters cut off are ".trace", which replayFile puts back.
        for (const QString& trace : traces)
            QTest::newRow(qPrintable(trace)) << trace.chopped(6);
    }
    void recordedRunsReplayToTheirAnswers()
    {
        QFETCH(QString, trace);
        const Replay replay = replayFile(trace);
        // Checked before the mismatches, since a skipped line can cause them. The message falls
        // back to "" because front() needs an element.
        QVERIFY2(replay.unreadable.empty(), replay.unreadable.empty() ? "" : replay.unreadable.front().c_str());
        QVERIFY2(replay.mismatches.empty(), replay.mismatches.empty() ? "" : replay.mismatches.front().c_str());
        for (const Step& step : replay.steps) {
            // Looks at all the steps, so also at those between two "=" lines.
            QVERIFY(step.position >= 0);
            // A length of 0 means unknown, and then there is no upper bound to hold the position
            // to.
            if (step.mode != Mode::NotOpen && step.length > 0)
                QVERIFY2(step.position <= step.length, step.line.c_str());
        }
    }

    // The faults that were found in use, each on the run that showed it.
    void faultsFoundInUseStayMended_data()
    {
        QTest::addColumn<QString>("trace");
        // The check is a function in the row, so one test body serves traces with quite different
        // conditions.
        QTest::addColumn<std::function<void(const Replay&)>>("check");
        QTest::newRow("every format stands at its end once played out")
            << "play-mp3-to-its-end" << std::function<void(const Replay&)>([](const Replay& replay) {
                   QVERIFY(standsAtItsEnd(replay.steps.back()));
               });
        QTest::newRow("a paused seek near the end stands there, then plays the rest")
            << "paused-seek-near-the-end" << std::function<void(const Replay&)>([](const Replay& replay) {
                   // The length is read from the run, and the seek line is then built from it: a
                   // length of 2000 gives the target 1950 and looks for "seek 1950".
                   const Step open = stepsFrom(replay, "play").front();
                   const int target = open.length - 50;
                   // From the seek itself to the line before the next "play". Engine reports in
                   // between must not move the position off the target.
                   const std::vector<Step> sought = stepsUntil(stepsFrom(replay, "seek " + std::to_string(target)), "play");
                   QVERIFY(!sought.empty());
                   for (const Step& step : sought) {
                       QCOMPARE(step.mode, Mode::Stopped);
                       QCOMPARE(step.position, target);
                   }
                   // The second "play" of the run, counted from its start.
                   const std::vector<Step> played = stepsFrom(replay, "play", 1);
                   // Some step, not the last: the run goes on after this end with the refused
                   // commands that the next row looks at.
                   QVERIFY(std::any_of(played.begin(), played.end(), standsAtItsEnd));
               });
        QTest::newRow("a seek to the length is the end; play there and a seek past it are refused")
            << "paused-seek-near-the-end" << std::function<void(const Replay&)>([](const Replay& replay) {
                   const Step last = replay.steps.back();
                   QVERIFY(standsAtItsEnd(last));
                   // The third "play" in the same run. It is given at the end, so from there on no
                   // step may leave it.
                   const std::vector<Step> refused = stepsFrom(replay, "play", 2);
                   QVERIFY(!refused.empty());
                   for (const Step& step : refused)
                       QVERIFY(standsAtItsEnd(step));
               });
        QTest::newRow("playing from a seek target never reads before it while the sound catches up")
            << "seek-sound-lag" << std::function<void(const Replay&)>([](const Replay& replay) {
                   const std::vector<Step> playing = stepsFrom(replay, "play", 1);
                   // Makes sure that enough steps follow for the lag to show; with an empty list
                   // the loop below would pass unseen.
                   QVERIFY(playing.size() > 10);
                   // Starting at 6000 holds the first step to that floor; after it, a step is held
                   // to the position of the one before.
                   int before = 6000;
                   for (const Step& step : playing) {
                       QVERIFY2(step.position >= before, step.line.c_str());
                       before = step.position;
                   }
               });
        // After the seek back to 3000 the position reads between 3000 and `below`.
        const auto fromTheSeekBack = [](int below) {
            // Takes `below` by value, because the function is run long after this call has
            // returned.
            return std::function<void(const Replay&)>([below](const Replay& replay) {
                const std::vector<Step> after = stepsFrom(replay, "seek 3000");
                QVERIFY(!after.empty());
                for (const Step& step : after)
                    QVERIFY2(step.position >= 3000 && step.position < below, step.line.c_str());
            });
        };
        QTest::newRow("seeks close together: the last target holds, whatever the engine announces late")
            << "seeks-close-together" << fromTheSeekBack(5000);
        QTest::newRow("a seek's end announced late, then a seek back: never the place before, never below the target")
            << "seek-announced-late" << fromTheSeekBack(3200);
        QTest::newRow("winding moves only forward")
            << "winding" << std::function<void(const Replay&)>([](const Replay& replay) {
                   // From 0 at the first "play", a step may repeat the position before it but not
                   // fall behind it.
                   int before = 0;
                   for (const Step& step : stepsFrom(replay, "play")) {
                       QVERIFY2(step.position >= before, step.line.c_str());
                       before = step.position;
                   }
               });
        for (const char* format : {"avi", "mpg", "wmv"}) {
            QTest::addRow("the first picture of a video is shown once Open is done (%s)", format)
                << QString("video-%1-first-picture-pause-seek-end").arg(format)
                << std::function<void(const Replay&)>([](const Replay& replay) {
                       // All before the first "play" belongs to Open, so the last of these steps
                       // is the state in which Open left the device.
                       const std::vector<Step> opened = stepsUntil(replay.steps, "play");
                       QVERIFY(!opened.empty());
                       QCOMPARE(opened.back().mode, Mode::Stopped);
                       QVERIFY(opened.back().pictureShown);
                       QVERIFY(standsAtItsEnd(replay.steps.back()));
                   });
        }
        QTest::newRow("a disc track's length is read once it has started: whole sectors")
            << "disc-track-length" << std::function<void(const Replay&)>([](const Replay& replay) {
                   const std::vector<Step> opened = stepsUntil(replay.steps, "play");
                   // A disc has 75 sectors a second, so 2000 ms is exactly 150 sectors.
                   QCOMPARE(opened.back().length, 2000);
                   QVERIFY(standsAtItsEnd(replay.steps.back()));
               });
        QTest::newRow("a bad file fails its Open and leaves nothing open; the next file opens")
            << "bad-file" << std::function<void(const Replay&)>([](const Replay& replay) {
                   // The second "open on-load" is the one for the next file.
                   const std::vector<Step> second = stepsFrom(replay, "open on-load", 1);
                   QVERIFY(!second.empty());
                   for (const Step& step : stepsUntil(replay.steps, "open on-load"))
                       QCOMPARE(step.mode, Mode::NotOpen);
                   QCOMPARE(second.back().mode, Mode::Stopped);
                   QVERIFY(second.back().length > 0);
               });
        for (const char* format : {"wav", "mp3"}) {
            QTest::addRow("played into the cued file: the end when it is heard, then Open takes it over (%s)", format)
                << QString("gapless-%1-into-the-cue").arg(format)
                << std::function<void(const Replay&)>([](const Replay& replay) {
                       // Until the cued file is heard our file plays, never at its end.
                       const std::vector<Step> tail = stepsUntil(stepsFrom(replay, "end-file 1 0"), "take-over on-load");
                       QVERIFY(!tail.empty());
                       // The end must be reached before the take-over line, so the loop below sees
                       // the change from playing to standing.
                       QVERIFY(standsAtItsEnd(tail.back()));
                       bool heard = false;
                       for (const Step& step : tail) {
                           // Once set, heard stays set, and the step must then agree with it.
                           // Playing at 2900 of 3000, then stopped at 3000, passes; another step
                           // playing at 2950 after that fails, since heard is true and the step is
                           // not at its end.
                           heard = heard || standsAtItsEnd(step);
                           QVERIFY2(heard == standsAtItsEnd(step), step.line.c_str());
                           QVERIFY2(heard || (step.mode == Mode::Playing && step.position < step.length), step.line.c_str());
                       }
                       // Open stands at 0; Play plays on from the entry's clock.
                       const std::vector<Step> opened = stepsUntil(stepsFrom(replay, "take-over on-load"), "settle");
                       QCOMPARE(opened.back().mode, Mode::Stopped);
                       QCOMPARE(opened.back().position, 0);
                       // The "hold" step itself must already read Playing. In the made-up run
                       // where "hold" comes before any Play, the device stays stopped at 0.
                       const std::vector<Step> played = stepsFrom(replay, "hold");
                       QVERIFY(played.size() > 3);
                       QCOMPARE(played.front().mode, Mode::Playing);
                       QVERIFY(standsAtItsEnd(replay.steps.back()));
                   });
        }
        QTest::newRow("a seek in the cued moment: our file again, stopped at the target, then played out")
            << "gapless-seek-in-the-cued-moment" << std::function<void(const Replay&)>([](const Replay& replay) {
                   // The seek step is part of the slice, so the model must answer with the target
                   // at once, before the engine has reported anything.
                   const std::vector<Step> sought = stepsUntil(stepsFrom(replay, "seek 1000"), "play");
                   QVERIFY(!sought.empty());
                   for (const Step& step : sought) {
                       QCOMPARE(step.mode, Mode::Stopped);
                       QCOMPARE(step.position, 1000);
                   }
                   // The target is the first floor, so playing on may not begin before 1000.
                   int before = 1000;
                   for (const Step& step : stepsFrom(replay, "play", 1)) {
                       QVERIFY2(step.position >= before, step.line.c_str());
                       before = step.position;
                   }
                   QVERIFY(standsAtItsEnd(replay.steps.back()));
               });
        QTest::newRow("a video after an audio file gets its own picture and length")
            << "video-after-audio" << std::function<void(const Replay&)>([](const Replay& replay) {
                   // The second Open of the run, the video's, up to the Play that follows.
                   const std::vector<Step> video = stepsUntil(stepsFrom(replay, "open on-load", 1), "play");
                   QVERIFY(!video.empty());
                   QVERIFY(video.back().pictureShown);
                   QCOMPARE(video.back().position, 0);
                   // Leaves 100 ms either way around 2 s, as the length is the one the engine
                   // gave.
                   QVERIFY(video.back().length >= 1900 && video.back().length <= 2100);
               });
    }
    void faultsFoundInUseStayMended()
    {
        QFETCH(QString, trace);
        QFETCH(std::function<void(const Replay&)>, check);
        const Replay replay = replayFile(trace);
        // Several checks call front() or back(), which need at least one step.
        QVERIFY(!replay.steps.empty());
        // Must stay last: a QVERIFY that fails inside the check returns from the check alone, and
        // this function would go on.
        check(replay);
    }

    // Runs made up for what the engine seldom does on this machine: each ends
    // with the answer the device must give.
    void madeUpRuns_data()
    {
        QTest::addColumn<QByteArray>("run");
        const auto run = [](const char* name, const QByteArray& lines) { QTest::newRow(name) << lines; };
        // An Open that is complete: entry 1, no video, 3000 ms, stopped at 0. In the "changed"
        // lines of the runs the first number is the generation the value was read in and the
        // second is the value; a report from a generation that has passed is dropped.
        const QByteArray opened = "open on-load\nstart-file 1\nfile-loaded\nvideo-track no\nload-length 3000\n";
        // The seek ends generation 2, so 1600 is ignored and Play starts from the target, 500.
        run("a report read before the last seek is dropped",
            opened + "play\nchanged time-pos 2 1500\nseek 500\nchanged time-pos 2 1600\nrestart\nplay\n= playing 500 3000");
        // The generation moves twice, at the seek and at the engine's "restart". Both reports of
        // 2500 carry 3, but the second comes after the restart, when 4 is current, so 1000 holds
        // until 1010 arrives under 4.
        run("a seek back: a report read before the engine announced the seek's end is dropped",
            opened + "play\nchanged time-pos 2 2500\nseek 1000\nchanged time-pos 3 2500\nrestart\nchanged time-pos 3 2500\n"
                     "= stopped 1000 3000\nplay\n= playing 1000 3000\nchanged time-pos 4 1010\n= playing 1010 3000");
        // The pause report does not end the file by itself; it is the check after it, with both
        // answers yes, that sets the position to 3000.
        run("the engine paused at the end while playing: the end is checked, then stands",
            opened + "play\nchanged paused 3 1\nend-check 3 yes yes\n= stopped 3000 3000");
        // Both answers are yes, but the check carries a number from before the pause and play, so
        // the file keeps playing from 0.
        run("an end check asked before the last command is dropped",
            opened + "play\nask\npause\nplay\nend-check 3 yes yes\n= playing 0 3000");
        run("the end flag alone is no end: the engine still plays its last sound",
            opened + "play\nchanged time-pos 2 2950\nend-check 3 yes no\n= playing 2950 3000");
        run("a report of the pause alone is no end: it may be older than the Play",
            opened + "play\nchanged paused 3 1\n= playing 0 3000");
        // One millisecond past the length is enough to be refused, and the position stays where it
        // was. A seek to 3000 itself is a seek to the end.
        run("a seek past the length is refused",
            opened + "seek 3001\n= stopped 0 3000");
        run("pause while stopped is refused",
            opened + "pause\n= stopped 0 3000");
        // An unknown length reads 0, so a playing position of 0 would equal the length; the model
        // answers 1 instead.
        run("a file of unknown length never reads 0 while playing",
            "open on-load\nstart-file 1\nfile-loaded\nvideo-track no\nload-length none\nplay\n= playing 1 0");
        // With no known length there is no bound to refuse the target by, unlike 3001 of 3000
        // above.
        run("a file of unknown length seeks anywhere ahead",
            "open on-load\nstart-file 1\nfile-loaded\nvideo-track no\nload-length none\nseek 90000\n= stopped 90000 0");
        // The target stays the lowest answer while playing: 1890 still reads 2000, and the
        // position moves again once the clock has passed it, at 2010.
        run("right after a seek's end the clock reads the target, then drops behind it: the floor holds",
            opened + "play\nseek 2000\nplay\nrestart\nchanged time-pos 4 2000\n= playing 2000 3000\n"
                     "changed time-pos 4 1890\n= playing 2000 3000\nchanged time-pos 4 2010\n= playing 2010 3000");
        // Entry 2 was started for this Open, so the end of entry 1 belongs to something before it.
        // The entry number decides, not the error that comes with it.
        run("the end of another entry is not the end of this load",
            "open on-load\nstart-file 2\nend-file 1 -13\nfile-loaded\nvideo-track no\nload-length 3000\n= stopped 0 3000");
        // The same error, now with the number of the entry started last, makes the Open fail.
        run("the end of this load's entry fails the Open",
            "open on-load\nstart-file 2\nend-file 2 -13\n= failed");
        // The position moves along with the length, from 3000 to 3020; otherwise the file would no
        // longer stand at its end.
        run("a length revised at the end is the length stood at",
            opened + "play\nchanged paused 3 1\nend-check 3 yes yes\nchanged duration 2 3020\n= stopped 3020 3020");
        // The frame comes before "video-reconfig" and before the model knows that there is video.
        // It is not lost: "held-frame-shown" completes the Open.
        run("a video whose first frame came before its set-up shows that frame again once ready",
            "open on-load\nstart-file 1\nfile-loaded\nframe\nvideo-reconfig\nvideo-track yes\nload-length 3000\n"
               "restart\nheld-frame-shown\n= stopped 0 3000");
        // After "restart" the Open still waits for a picture, and "open-time-up" ends that wait
        // with the file opened, not failed.
        run("a video whose picture never comes is opened when Open's time is up",
            "open on-load\nstart-file 1\nfile-loaded\nvideo-track yes\nload-length 3000\nrestart\n"
               "open-time-up\n= stopped 0 3000");
        // With the first answer no, the Open goes on waiting; with both yes it is done. It then
        // stands at 0, although the engine's clock had already read 3000.
        run("a video whose picture never comes opens once the engine stands at its end",
            "open on-load\nstart-file 1\nfile-loaded\nvideo-track yes\nload-length 3000\nrestart\n"
               "end-check 2 no yes\n= not-open 0 3000\nchanged time-pos 2 3000\nrestart\nend-check 2 yes yes\n= stopped 0 3000");
        // Our file is playing at 2900 of 3000 with the next one handed over. In "cue-added" the
        // first number is the serial of the cue it answers and the second the engine's entry for
        // it.
        const QByteArray cued = opened + "play\ncoming yes\ncue-added 2 2\nchanged time-pos 2 2900\n";
        // The engine has left entry 1 for entry 2, whose clock reads 0. The clock's generation is
        // now 3, so a report that still carries 2 is out of date.
        const QByteArray started = cued + "end-file 1 0\nstart-file 2\nfile-loaded\nrestart\nchanged time-pos 3 0\n";
        // A clock at 0 does not yet count as heard, so our file stays at 2900, the place last
        // read.
        run("the cued entry started but not heard: our file still plays its last sound, from where it was last read",
            started + "= playing 2900 3000");
        // Any reading above 0 means that the cued file is sounding, which puts our file at its
        // end.
        run("the cued entry's clock runs: our file stands at its end",
            started + "changed time-pos 3 20\n= stopped 3000 3000");
        // The time below 0 is what is left of our file: 3000 - 290 = 2710, then 3000 - 190 = 2810.
        // When that time is up, the end is reached without another clock report.
        run("the cued entry's clock below 0: its first sound is timed, and heard when due",
            started + "changed time-pos 3 -290\n= playing 2710 3000\nchanged time-pos 3 -190\n= playing 2810 3000\n"
                      "first-sound-due\n= stopped 3000 3000");
        // No cue has started here, so the reading is our own file's and is raised to 0, not
        // counted back from the length.
        run("our file's clock below 0 reads 0", opened + "play\nchanged time-pos 2 -40\n= playing 0 3000");
        run("the cued entry's length is not ours", started + "changed duration 2 9000\n= playing 2900 3000");
        // The engine goes on into the cue while the output still holds our
        // file's last sound (up to its buffer): that sound is played out.
        run("the coming file renamed before it is heard: our file's last sound plays out, then it stands at its end",
            started + "coming yes\n= playing 2900 3000\nchanged time-pos 3 -120\n= playing 2880 3000\nfirst-sound-due\n"
                      "= stopped 3000 3000\nreload-added 3\nchanged duration 3 none\n= stopped 3000 3000\nend-file 2 0\n"
                      "start-file 3\nfile-loaded\nrestart\nchanged time-pos 5 3000\n= stopped 3000 3000");
        // A clock above 0 ends the wait as well as "first-sound-due" does. The pause after it
        // finds a stopped file and is refused.
        run("the coming file renamed before it is heard: left once the cued entry's clock is seen to run",
            started + "coming yes\nchanged time-pos 3 -300\n= playing 2700 3000\nchanged time-pos 3 4\n= stopped 3000 3000\n"
                      "pause\n= stopped 3000 3000");
        // With entry 2 gone no clock is left to wait for, so our file goes to its end at once
        // instead of staying at 2900.
        run("the coming file renamed, then the cued entry fails before it is heard: our file at its end",
            started + "coming yes\ncoming yes\n= playing 2900 3000\nend-file 2 -13\n= stopped 3000 3000");
        // The wait for the last sound holds back a change of the coming file, but not a command.
        run("the coming file renamed before it is heard: a seek acts at once",
            started + "coming yes\nseek 1000\n= stopped 1000 3000");
        // 3000 - 400 = 2600 is where our file is heard, though the engine has already left it. The
        // re-load as entry 3 comes back to that place, and Play goes on from it.
        run("pause while our file's last sound plays: paused where it is heard, our file loaded again there",
            started + "changed time-pos 3 -400\npause\n= paused 2600 3000\nreload-added 3\nend-file 2 0\nstart-file 3\n"
                      "file-loaded\nrestart\nchanged time-pos 5 2600\n= paused 2600 3000\nplay\n= playing 2600 3000");
        // Once the cued file is heard our file is stopped, so pause is refused, and a play at the
        // end is refused too.
        run("pause in the cued moment is refused; the file stands at its end",
            started + "changed time-pos 3 20\npause\n= stopped 3000 3000\nplay\n= stopped 3000 3000");
        // The pause withdraws the cue, but the engine has already moved to entry 2. The answer
        // stays at 2900 throughout, even when the file loaded again reports 2890.
        run("the engine went on into a cue withdrawn too late: our file again, where it was paused",
            cued + "pause\n= paused 2900 3000\nend-file 1 0\nstart-file 2\n= paused 2900 3000\nreload-added 3\n"
                   "start-file 3\nfile-loaded\nrestart\nchanged time-pos 5 2890\n= paused 2900 3000");
        // The second "coming yes" moves the serial on, so "cue-added 2 2" answers a cue that is
        // out of date. Entry 2 is then not known as the cue, and the end of entry 1 is the end of
        // our file at once.
        run("an answer to a cue renamed since is not the cue",
            opened + "play\ncoming yes\ncoming yes\ncue-added 2 2\nend-file 1 0\nstart-file 2\nchanged time-pos 3 50\n"
                     "= stopped 3000 3000");
        // Neither "hold" nor "restart" starts it, since Play has not been called; after Play the
        // same clock moves the position to 40.
        run("taken over and not played: stopped at 0 for good",
            started + "changed time-pos 3 20\ntake-over on-load\nvideo-track no\nload-length 4000\n= stopped 0 4000\n"
                      "hold\nrestart\nchanged time-pos 7 0\n= stopped 0 4000\nplay\nchanged time-pos 7 40\n= playing 40 4000");
        // Seen under load: the advance opened another file while our file
        // was still being loaded again; the re-load's entry started and
        // ended inside that Open, which is no failure of it.
        run("Open while our file is loaded again: the re-load's entry is not the Open's",
            started + "coming yes\nfirst-sound-due\nreload-added 3\n= stopped 3000 3000\nclose\nopen on-load\nend-file 2 0\nstart-file 3\n"
                      "end-file 3 0\nstart-file 4\nfile-loaded\nvideo-track no\nload-length 2000\n= stopped 0 2000");
        // The "new-engine" line is needed because entry 1 was already used by the first load;
        // after it, "start-file 1" counts as the new Open's entry.
        run("an engine started afresh numbers its entries from 1 again",
            opened + "close\nnew-engine\nopen on-load\nstart-file 1\nfile-loaded\nvideo-track no\nload-length 2000\n"
                     "= stopped 0 2000");
        // With "on-start" the Open is not done at "load-length": it waits for "started-length",
        // and that value, 2000, replaces 1987.
        run("a disc track waits for its length read once started",
            "open on-start\nstart-file 1\nfile-loaded\nvideo-track no\nload-length 1987\nrestart\n"
               "started-length 2000\n= stopped 0 2000");
    }
    void madeUpRuns()
    {
        QFETCH(QByteArray, run);
        const Replay replay = replayText(run);
        QVERIFY2(replay.unreadable.empty(), replay.unreadable.empty() ? "" : replay.unreadable.front().c_str());
        QVERIFY2(replay.mismatches.empty(), replay.mismatches.empty() ? "" : replay.mismatches.front().c_str());
    }

    // What the engine is asked at each step of the cue, in the order served.
    void cueAsksTheEngine()
    {
        MediaDeviceModel model;
        // Returns the requests as a set of bits, cleared by the taking, so a result shows what
        // this one line led to. The line must parse, as the optional is read unchecked.
        const auto feed = [&](const char* line) {
            model.take(*MediaDeviceTrace::parseNews(line));
            return model.takeRequests();
        };
        for (const char* line : {"open on-load", "start-file 1", "file-loaded", "video-track no", "load-length 3000"})
            feed(line);
        QVERIFY(!(feed("coming yes") & MediaDeviceModel::CueEngine)); // not while stopped
        QVERIFY(!model.clockReadable());
        QVERIFY(feed("play") & MediaDeviceModel::CueEngine);
        // While it plays its clock is read when wanted, not reported.
        QVERIFY(model.clockReadable() && !model.clockReported());
        // The coming file changes while playing: the old cue has to go and the new one be handed
        // over, both from one line.
        const unsigned renamed = feed("coming yes");
        QVERIFY(renamed & MediaDeviceModel::UncueEngine);
        QVERIFY(renamed & MediaDeviceModel::CueEngine);
        QVERIFY(feed("pause") & MediaDeviceModel::UncueEngine);
        QVERIFY(feed("play") & MediaDeviceModel::CueEngine);
        QVERIFY(feed("coming no") & MediaDeviceModel::UncueEngine);
        QVERIFY(feed("coming yes") & MediaDeviceModel::CueEngine);
        // The serial is asked of the model, because the changes before this moved it and an answer
        // with an old one is not taken as the cue.
        feed(("cue-added " + std::to_string(model.cueSerial()) + " 2").c_str());
        QCOMPARE(model.cue(), MediaDeviceModel::Cue::Sent);
        QVERIFY(model.clockReadable() && !model.clockReported());
        QVERIFY(feed("end-file 1 0") & MediaDeviceModel::ObserveAfresh);
        QCOMPARE(model.cue(), MediaDeviceModel::Cue::Started);
        // The cued entry's clock is reported as it moves (its first sound is
        // heard once it runs), and is not our file's to read.
        QVERIFY(model.clockReported() && !model.clockReadable());
        feed("start-file 2");
        // Built after "end-file", where observing afresh moves the generation; a number read
        // earlier would make these reports out of date.
        const std::string clock = "changed time-pos " + std::to_string(model.generation(MediaDeviceModel::Watched::TimePos));
        // Below 0: the output still plays our file's last sound, for that long.
        QVERIFY(!(feed((clock + " 0").c_str()) & MediaDeviceModel::TimeFirstSound));
        // 290 ms below 0 becomes a wait of 290 ms. The next reading, -140, is a new one and
        // replaces it with 140.
        QVERIFY(feed((clock + " -290").c_str()) & MediaDeviceModel::TimeFirstSound);
        QCOMPARE(model.firstSoundDueMs(), 290);
        QVERIFY(feed((clock + " -140").c_str()) & MediaDeviceModel::TimeFirstSound);
        QCOMPARE(model.firstSoundDueMs(), 140);
        // The same reading again (between the engine's fills of the output,
        // or with the entry standing) keeps the time it was first given.
        QVERIFY(!(feed((clock + " -140").c_str()) & MediaDeviceModel::TimeFirstSound));
        QCOMPARE(model.cue(), MediaDeviceModel::Cue::Started);
        // The first reading above 0 is the moment our file ends for the listener, so the end is
        // announced here and not at "end-file".
        const unsigned heard =
            feed(("changed time-pos " + std::to_string(model.generation(MediaDeviceModel::Watched::TimePos)) + " 5").c_str());
        QVERIFY(heard & MediaDeviceModel::AnnounceEnd);
        QVERIFY(heard & MediaDeviceModel::ObserveAfresh);
        QVERIFY(!model.clockReported() && !model.clockReadable());
        QVERIFY(model.canTakeOver());
        // The engine holds the cued entry by now, so a plain seek would move within the wrong
        // file. Ours is loaded again, paused, with 1000 as its target.
        const unsigned sought = feed("seek 1000");
        QVERIFY(sought & MediaDeviceModel::ReloadEngine);
        QVERIFY(sought & MediaDeviceModel::PauseEngine);
        QVERIFY(!(sought & MediaDeviceModel::SeekEngine)); // the re-load carries the place
        QCOMPARE(model.seekTarget(), 1000);
        // Going back to our own file gives up the cued entry, so an Open can no longer take it
        // over.
        QVERIFY(!model.canTakeOver());
    }

    // A change of the coming file once the engine has gone on into the cue:
    // nothing reaches the engine until our file's last sound is out.
    void lateChangeWaitsForTheLastSound()
    {
        MediaDeviceModel model;
        const auto feed = [&](const std::string& line) {
            model.take(*MediaDeviceTrace::parseNews(line));
            return model.takeRequests();
        };
        for (const char* line : {"open on-load", "start-file 1", "file-loaded", "video-track no", "load-length 3000",
                                 "play", "coming yes"})
            feed(line);
        feed("cue-added " + std::to_string(model.cueSerial()) + " 2");
        feed("end-file 1 0");
        feed("start-file 2");
        QCOMPARE(model.cue(), MediaDeviceModel::Cue::Started);
        // Taking over is possible as soon as the engine has gone on, even before the cued file is
        // heard.
        QVERIFY(model.canTakeOver());
        const unsigned renamed = feed("coming yes");
        QVERIFY(!(renamed & (MediaDeviceModel::PauseEngine | MediaDeviceModel::ReloadEngine | MediaDeviceModel::AnnounceEnd)));
        QVERIFY(!model.canTakeOver()); // the cued file is no longer the one to open
        const std::string clock = "changed time-pos " + std::to_string(model.generation(MediaDeviceModel::Watched::TimePos));
        QVERIFY(feed(clock + " -480") & MediaDeviceModel::TimeFirstSound);
        QCOMPARE(model.firstSoundDueMs(), 480);
        // The held-back change is carried out now, all in one step: pause, load our file again,
        // announce the end.
        const unsigned due = feed("first-sound-due");
        QVERIFY(due & MediaDeviceModel::PauseEngine);
        QVERIFY(due & MediaDeviceModel::ReloadEngine);
        QVERIFY(due & MediaDeviceModel::AnnounceEnd);
        // The re-load aims at the full length, so our file comes back standing at its end and not
        // at 0.
        QCOMPARE(model.seekTarget(), 3000);
        QVERIFY(model.atEnd());
    }

    // Open's steps, one "until" after the other.
    void openWaitsStepByStep()
    {
        using Step = MediaDeviceModel::OpenStep;
        MediaDeviceModel model;
        // Leaves the requests in the model, so the first takeRequests below gathers those of all
        // the lines up to then.
        const auto feed = [&](const char* line) { model.take(*MediaDeviceTrace::parseNews(line)); };
        feed("open on-load");
        QCOMPARE(model.openStep(), Step::Loading);
        feed("start-file 4");
        feed("file-loaded");
        QVERIFY(model.takeRequests() & MediaDeviceModel::AskLoadAnswers);
        feed("video-track yes");
        // Two answers are awaited, video and length; with one of them the step stays Loading.
        QCOMPARE(model.openStep(), Step::Loading);
        feed("load-length 2000");
        QCOMPARE(model.openStep(), Step::Starting);
        feed("restart");
        // A file with video needs one step more than an audio file, which is done without a
        // picture.
        QCOMPARE(model.openStep(), Step::Picturing);
        // Ready, its picture still on the way: the engine's news of the
        // standing file do not end the wait.
        for (const char* line : {"changed time-pos 3 0", "changed duration 3 2000", "changed paused 3 1", "ask"})
            feed(line);
        QCOMPARE(model.openStep(), Step::Picturing);
        // Both lines are given before the step is looked at: the picture's set-up, then its first
        // frame.
        feed("video-reconfig");
        feed("frame");
        QCOMPARE(model.openStep(), Step::Done);
        QCOMPARE(model.mode(), Mode::Stopped);
    }

    // Every line of the trace language reads back as it was written.
    void traceLinesReadBack()
    {
        // Covers the value "none" as well as numbers, a negative result and both forms of "open"
        // and "take-over", since recorded runs depend on writing and reading agreeing.
        for (const char* line :
             {"open on-start", "seek 1250", "end-file 3 -13", "video-track yes", "load-length none",
              "changed time-pos 7 1234", "changed paused 2 none", "end-check 9 yes no", "open-time-up", "coming yes",
              "cue-added 4 7", "reload-added 8", "take-over on-start", "hold"}) {
            const std::optional<MediaDeviceModel::News> news = MediaDeviceTrace::parseNews(line);
            // Checked before the next line reads the optional.
            QVERIFY2(news, line);
            QCOMPARE(MediaDeviceTrace::line(*news), std::string(line));
        }
        // Refused in turn for a missing number, a value that is not yes or no, an unknown property
        // and an unknown word.
        for (const char* line : {"seek", "video-track maybe", "changed volume 1 2", "jump 3"})
            QVERIFY2(!MediaDeviceTrace::parseNews(line), line);
    }
};

// Runs on a core application without a GUI, so no display is needed. The moc file is included
// after it because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(MediaDeviceModelTest)
#include "MediaDeviceModelTest.moc"
