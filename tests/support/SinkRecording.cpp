/*
 * Runs parec on the private sink's monitor and turns its byte stream into 16-bit samples. take()
 * is driven by readyReadStandardOutput, so the samples and the clock offset grow as the event loop
 * runs. clockMsAt() rests on that offset and means something once a first piece has arrived.
 */
#include "SinkRecording.h"

#include "PrivateSoundServer.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <sys/prctl.h>

SinkRecording::SinkRecording(const PrivateSoundServer& server)
    : m_environment(server.environmentFor(QProcessEnvironment::systemEnvironment()))
{
    connect(&m_parec, &QProcess::readyReadStandardOutput, this, &SinkRecording::take);
}

SinkRecording::~SinkRecording()
{
    // Waiting for parec to end can still deliver output, which must not reach take() during
    // destruction.
    disconnect(&m_parec, nullptr, this, nullptr);
    m_parec.terminate();
    if (!m_parec.waitForFinished(5000))
        m_parec.kill();
    m_parec.waitForFinished(5000);
}

bool SinkRecording::start(QString* why)
{
    m_parec.setProcessEnvironment(m_environment);
    m_parec.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // Pieces of 10 ms, so that each arrives soon after it sounded.
    m_parec.start(QStringLiteral("parec"),
                  {QStringLiteral("--device=%1.monitor").arg(QLatin1String(PrivateSoundServer::SinkName)),
                   QStringLiteral("--raw"), QStringLiteral("--format=s16le"), QStringLiteral("--channels=1"),
                   QStringLiteral("--rate=%1").arg(PrivateSoundServer::Rate), QStringLiteral("--latency-msec=10")});
    if (m_parec.waitForStarted(10000))
        return true;
    if (why)
        *why = QStringLiteral("parec did not start: ") + m_parec.errorString();
    return false;
}

void SinkRecording::take()
{
    const double now = steadyClockMs();
    QByteArray bytes = m_oddByte + m_parec.readAllStandardOutput();
    // A read may end halfway through a sample: of 5 bytes, 4 are used and the fifth waits in
    // m_oddByte to lead the next read.
    const qsizetype whole = bytes.size() / 2 * 2;
    m_oddByte = bytes.mid(whole);
    for (qsizetype i = 0; i < whole; i += 2)
        m_samples.push_back(std::int16_t(std::uint16_t(std::uint8_t(bytes[i]))
                                         | std::uint16_t(std::uint8_t(bytes[i + 1])) << 8));
    // Recorded 1000 ms by clock 5030 places moment 0 at 4030; a later piece giving 4012 had less
    // delay and replaces it.
    const double placed = now - recordedMs();
    m_clockOffsetMs = m_placed ? std::min(m_clockOffsetMs, placed) : placed;
    m_placed = true;
}

double SinkRecording::recordedMs() const
{
    return double(m_samples.size()) * 1000.0 / PrivateSoundServer::Rate;
}

const GapMeter::Reading& SinkRecording::reading()
{
    // Rate / 20 is 2205 samples, which is 50 ms.
    if (m_measuredSamples == 0 || m_samples.size() >= m_measuredSamples + PrivateSoundServer::Rate / 20) {
        m_reading = GapMeter::measure(m_samples, PrivateSoundServer::Rate);
        m_measuredSamples = m_samples.size();
    }
    return m_reading;
}

double SinkRecording::clockMsAt(double recordingMs) const
{
    return m_clockOffsetMs + recordingMs;
}

double SinkRecording::steadyClockMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
