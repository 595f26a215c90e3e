#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QVariantMap>

class MprisObject;
class TForm1;
class TrackDescription;

// The MPRIS player interface. Every command runs the main window's own
// handler, as the button would (Play/Pause, Stop, a seek-bar click, a
// double click on the row the advance would play, Open for a chosen path),
// so pictures, status and the resume position stay what a click leaves.
// Commands that may show a message box run after the reply has gone out.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(QString LoopStatus READ loopStatus WRITE setLoopStatus)
    Q_PROPERTY(bool Shuffle READ shuffle WRITE setShuffle)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPause)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)
public:
    MprisPlayerAdaptor(MprisObject* object, TForm1& form, const TrackDescription& description);

    QString playbackStatus() const;
    double rate() const { return 1.0; }
    // The sound stream's volume, the mixer's percent / 100; 0 while muted.
    double volume() const;
    // Clamped to 0..1, NaN refused; a volume above 0 unmutes.
    void setVolume(double value);
    QString loopStatus() const; // "None", "Track", "Playlist"
    void setLoopStatus(const QString& status);
    bool shuffle() const;
    void setShuffle(bool on);
    QVariantMap metadata() const;
    qlonglong position() const;
    bool canGoNext() const;
    bool canGoPrevious() const;
    bool canPlay() const;
    bool canPause() const;
    bool canSeek() const;
    bool canControl() const { return true; }

    // The object path that names the loaded track (a new one for every open).
    QDBusObjectPath trackId() const;

public slots:
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    void Seek(qlonglong Offset);
    void SetPosition(const QDBusObjectPath& TrackId, qlonglong Position);
    void OpenUri(const QString& Uri);

signals:
    void Seeked(qlonglong Position);

private:
    void seekTo(qint64 positionMs);
    void playNextRow();
    void playPreviousRow();
    void playRow(int row, bool movesCurrentRow);
    MprisObject* object;
    TForm1& form;
    const TrackDescription& description;
    quint64 tracksOpened = 0;
};
