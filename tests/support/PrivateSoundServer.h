#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// A PulseAudio server of the test's own, in a runtime folder of its own,
// with one null sink (what it plays goes nowhere but to the sink's monitor,
// which a test records); stopped with the test, even one that crashes.
class PrivateSoundServer {
public:
    static constexpr int Rate = 44100;
    static constexpr const char* SinkName = "orvin_test";

    PrivateSoundServer();
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    // Why the server does not run here (a missing program, a start that
    // failed); empty when it runs.
    QString unavailable() const { return m_unavailable; }

    // `environment` with this server as the one its programs play to.
    QProcessEnvironment environmentFor(QProcessEnvironment environment) const;

private:
    bool answers() const;

    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_unavailable;
};
