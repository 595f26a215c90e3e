#pragma once

// Tags written byte by byte, as old tagging programs wrote them (Latin-1
// declared, Windows-1251 meant) or as a hostile file does (a picture that
// is no picture, a size that lies), and the ffmpeg runs that make tagged
// media files.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <utility>

namespace HandMadeTags {

inline QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

inline QByteArray syncSafe32(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 3; i >= 0; --i, value >>= 7)
        bytes[i] = char(value & 0x7f);
    return bytes;
}

// An ID3v2.3 tag of the frames (id, body); the size it claims may be given.
inline QByteArray id3v23(const QList<std::pair<QByteArray, QByteArray>>& frames, qint64 claimedSize = -1)
{
    QByteArray body;
    for (const auto& [id, content] : frames)
        body += id + bigEndian32(quint32(content.size())) + QByteArray(2, '\0') + content;
    const quint32 size = claimedSize >= 0 ? quint32(claimedSize) : quint32(body.size());
    return QByteArray("ID3\x03\x00\x00", 6) + syncSafe32(size) + body;
}

// A text frame's body declared Latin-1 (encoding 0), holding the bytes as given.
inline QByteArray latin1Text(const QByteArray& bytes)
{
    return QByteArray(1, '\0') + bytes;
}

// An APIC body: a front cover of the given type and bytes.
inline QByteArray frontCover(const QByteArray& mime, const QByteArray& picture)
{
    return QByteArray(1, '\0') + mime + QByteArray(1, '\0') + QByteArray(1, '\x03') + QByteArray(1, '\0') + picture;
}

// An ID3v1 tag (128 bytes at the end of the file) of raw bytes.
inline QByteArray id3v1(const QByteArray& title, const QByteArray& artist, const QByteArray& album)
{
    auto field = [](const QByteArray& text, int size) { return text.left(size).leftJustified(size, '\0'); };
    return "TAG" + field(title, 30) + field(artist, 30) + field(album, 30) + "1999" + field({}, 28) +
           QByteArray(1, '\0') + QByteArray(1, '\x05') + QByteArray(1, '\xff');
}

// A FLAC picture block (as Vorbis comments carry it, in base64).
inline QByteArray flacPictureBase64(const QByteArray& mime, const QByteArray& picture)
{
    const QByteArray block = bigEndian32(3) + bigEndian32(quint32(mime.size())) + mime + bigEndian32(0) +
                             bigEndian32(32) + bigEndian32(32) + bigEndian32(24) + bigEndian32(0) +
                             bigEndian32(quint32(picture.size())) + picture;
    return block.toBase64();
}

// Runs ffmpeg quietly; true when it made its output.
inline bool ffmpeg(const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("ffmpeg"),
                  QStringList{"-hide_banner", "-loglevel", "error", "-nostdin", "-y"} + arguments);
    const bool done = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
                      process.exitCode() == 0;
    if (!done)
        qWarning("ffmpeg: %s", process.readAll().constData());
    return done;
}

// A one-colour picture of 32x32 pixels ("png" or "jpg").
inline QByteArray picture(const QString& path, const QString& colour)
{
    if (!ffmpeg({"-f", "lavfi", "-i", "color=" + colour + ":s=32x32", "-frames:v", "1", path}))
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Two seconds of tone: the ffmpeg input arguments.
inline QStringList tone(int seconds = 2)
{
    return {"-f", "lavfi", "-i", QStringLiteral("sine=frequency=440:sample_rate=22050:duration=%1").arg(seconds)};
}

inline QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace HandMadeTags
