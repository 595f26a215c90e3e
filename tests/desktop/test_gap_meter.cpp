// The gap meter on recordings made here: tones of the fixtures' pitches with
// silences placed where a player or a sound server would leave them.
#include "GapMeter.h"
#include "MediaFixtures.h"

#include <QTest>

#include <cmath>
#include <numbers>

namespace {

constexpr int Rate = 44100;

// What a recording holds: a second of a pitch, or silence, of some length.
struct Piece {
    int pitch; // -1: silence
    double ms;
};

std::vector<std::int16_t> recordingOf(const std::vector<Piece>& pieces)
{
    std::vector<std::int16_t> samples;
    for (const Piece& piece : pieces) {
        const auto count = size_t(std::lround(piece.ms * Rate / 1000));
        for (size_t i = 0; i < count; ++i) {
            const double t = double(i) / Rate;
            const double value = piece.pitch < 0 ? 0 : 4000 * std::sin(2 * std::numbers::pi * MediaFixtures::pitch(piece.pitch) * t);
            samples.push_back(std::int16_t(std::lround(value)));
        }
    }
    return samples;
}

} // namespace

class GapMeterTest : public QObject {
    Q_OBJECT
private slots:
    void silencesAtJoinsAndInsideTones_data();
    void silencesAtJoinsAndInsideTones();
};

void GapMeterTest::silencesAtJoinsAndInsideTones_data()
{
    QTest::addColumn<std::vector<Piece>>("pieces");
    QTest::addColumn<double>("joinSilenceMs"); // between pitch 1 and pitch 2
    QTest::addColumn<int>("dropouts");
    QTest::addColumn<double>("pitch2StartsMs");
    // (silence before the first sound and after the last is no gap)
    QTest::newRow("no gap") << std::vector<Piece>{{-1, 200}, {0, 1000}, {1, 1000}, {2, 1000}, {-1, 300}} << 0.0 << 0
                            << 2200.0;
    QTest::newRow("a gap of 450 ms") << std::vector<Piece>{{0, 1000}, {1, 1000}, {-1, 450}, {2, 1000}} << 450.0 << 0
                                     << 2450.0;
    QTest::newRow("a gap of 20 ms") << std::vector<Piece>{{0, 1000}, {1, 1000}, {-1, 20}, {2, 1000}} << 20.0 << 0
                                    << 2020.0;
    QTest::newRow("the server drops out inside a tone")
        << std::vector<Piece>{{0, 1000}, {1, 400}, {-1, 42}, {1, 600}, {2, 1000}} << 0.0 << 1 << 2042.0;
}

void GapMeterTest::silencesAtJoinsAndInsideTones()
{
    QFETCH(std::vector<Piece>, pieces);
    QFETCH(double, joinSilenceMs);
    QFETCH(int, dropouts);
    QFETCH(double, pitch2StartsMs);
    const GapMeter::Reading reading = GapMeter::measure(recordingOf(pieces), Rate);
    const QString described = QString::fromStdString(GapMeter::describe(reading));
    const GapMeter::Tone* before = GapMeter::toneOf(reading, MediaFixtures::pitch(1));
    const GapMeter::Tone* after = GapMeter::toneOf(reading, MediaFixtures::pitch(2));
    QVERIFY2(before && after, qPrintable(described));
    QCOMPARE(reading.tones.size(), size_t(3));
    // Within the block of 5 ms that holds the change.
    QVERIFY2(std::abs(after->startMs - pitch2StartsMs) <= GapMeter::BlockMs, qPrintable(described));
    QVERIFY2(std::abs(GapMeter::silenceBetween(reading, *before, *after) - joinSilenceMs) < 1,
             qPrintable(described));
    QVERIFY2(int(std::count_if(reading.silences.begin(), reading.silences.end(),
                               [](const GapMeter::Silence& s) { return !s.atChange; }))
             == dropouts, qPrintable(described));
}

QTEST_GUILESS_MAIN(GapMeterTest)
#include "test_gap_meter.moc"
