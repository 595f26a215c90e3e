#pragma once

#include "GapMeter.h"

#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdint>
#include <vector>

class PrivateSoundServer;

// The private sink's monitor recorded (parec, mono, in small pieces), and
// where each recorded moment lies on the steady clock: a piece arrives a
// little after it sounded, never before, so the earliest arrival of all
// places the recording on the clock.
class SinkRecording : public QObject {
    Q_OBJECT
public:
    explicit SinkRecording(const PrivateSoundServer& server);
    ~SinkRecording() override;

    // Starts recording; false (and why) when parec does not start.
    bool start(QString* why);

    const std::vector<std::int16_t>& samples() const { return m_samples; }
    double recordedMs() const;
    // The recording so far, measured (at most 50 ms old: measured again
    // once that much more is recorded, so that waiting on it costs little).
    const GapMeter::Reading& reading();
    // The steady clock's time (steadyClockMs) when the recording's moment
    // `recordingMs` sounded.
    double clockMsAt(double recordingMs) const;

    // The steady clock, in ms.
    static double steadyClockMs();

private:
    void take();

    QProcess m_parec;
    QProcessEnvironment m_environment;
    std::vector<std::int16_t> m_samples;
    QByteArray m_oddByte;
    double m_clockOffsetMs = 0; // the clock at the recording's moment 0
    bool m_placed = false;
    GapMeter::Reading m_reading;
    size_t m_measuredSamples = 0;
};
