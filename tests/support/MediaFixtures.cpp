/*
 * Produces the media files the tests play by running ffmpeg, and keeps them on disk so that later
 * calls and test programs find them ready. tone() and pitchedTones() put together ffmpeg arguments
 * and a target path and hand both to encoded(), which encodes only where no filled file has that
 * path. The path is the sole key of this cache, so whatever changes a file's content has to show
 * in it. withContent() and cdaDescriptor() need no ffmpeg: one writes given bytes, the other
 * builds them in memory.
 */
#include "MediaFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtEndian>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace {

// ffmpeg arguments that encode a tone (and, for video formats, a moving
// test picture of 160x120) of the given length into the given format.
QStringList encoderArguments(const QString& format, int seconds)
{
    const QString length = QString::number(seconds);
    const QStringList tone = {"-f", "lavfi", "-i",
                              "sine=frequency=440:sample_rate=22050:duration=" + length};
    // Picture and tone get the same length, so neither stream outlasts the other. As no -map is
    // given, ffmpeg itself takes one video and one audio stream from the two inputs.
    const QStringList picture = {"-f", "lavfi", "-i",
                                 "testsrc=size=160x120:rate=25:duration=" + length};
    if (format == "wav")
        return tone + QStringList{"-c:a", "pcm_s16le", "-f", "wav"};
    if (format == "mp3")
        return tone + QStringList{"-c:a", "libmp3lame", "-b:a", "64k", "-f", "mp3"};
    if (format == "ogg")
        return tone + QStringList{"-c:a", "libvorbis", "-f", "ogg"};
    if (format == "wma")
        return tone + QStringList{"-c:a", "wmav2", "-b:a", "64k", "-f", "asf"};
    if (format == "mp2")
        return tone + QStringList{"-c:a", "mp2", "-b:a", "64k", "-f", "mp2"};
    if (format == "avi")
        return picture + tone + QStringList{"-c:v", "mpeg4", "-c:a", "mp2", "-b:a", "64k", "-f", "avi"};
    if (format == "mpg")
        return picture + tone
               + QStringList{"-c:v", "mpeg1video", "-c:a", "mp2", "-b:a", "64k", "-f", "mpeg"};
    if (format == "wmv")
        return picture + tone + QStringList{"-c:v", "wmv2", "-c:a", "wmav2", "-b:a", "64k", "-f", "asf"};
    // tone() builds these arguments before it calls encoded(), so an unknown format throws even if
    // a file of that name exists.
    throw std::invalid_argument("no fixture recipe for format " + format.toStdString());
}

} // namespace

namespace MediaFixtures {

QString directory()
{
    const QString path = QStringLiteral(ORVIN_FIXTURE_DIR);
    QDir().mkpath(path);
    return path;
}

namespace {

// Runs ffmpeg with `arguments` (inputs and encoder) into `target`, unless
// the target is already there. Written under a private name and renamed, so
// that test programs running side by side never see half a file.
QString encoded(const QString& target, const QStringList& arguments)
{
    // size() is 0 for a missing file as well as for an empty one, so both are encoded anew. An
    // existing file is returned whatever the arguments say: after a change to a recipe, the old
    // file has to be deleted before the new recipe takes effect.
    if (QFileInfo(target).size() > 0)
        return target;
    const QFileInfo info(target);
    // For tone-3s.mp3 in process 812 this gives .tone-3s-812.part.mp3. It lies in the target's own
    // folder because a rename is atomic only within one file system.
    const QString partial = QStringLiteral("%1/.%2-%3.part.%4")
                                .arg(info.path(), info.completeBaseName())
                                .arg(QCoreApplication::applicationPid())
                                .arg(info.suffix());
    QProcess ffmpeg;
    // ffmpeg reports errors on stderr; merged, they reach the readAll() that fills the exception's
    // text.
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-nostdin", "-y"} + arguments
                               + QStringList{partial});
    // waitForFinished() is also false when ffmpeg could not be started or runs longer than 60
    // seconds.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitStatus() != QProcess::NormalExit
        || ffmpeg.exitCode() != 0) {
        QFile::remove(partial);
        throw std::runtime_error("ffmpeg could not make " + target.toStdString() + ": "
                                 + ffmpeg.readAll().toStdString());
    }
    // rename(2) replaces atomically, whoever finished first.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(partial);
        throw std::runtime_error("could not place fixture " + target.toStdString());
    }
    return target;
}

// The encoder of a pitched fixture's format.
QStringList audioEncoder(const QString& format)
{
    if (format == "wav")
        return {"-c:a", "pcm_s16le", "-f", "wav"};
    if (format == "mp3") // (ffmpeg's mp3 muxer writes the LAME header)
        return {"-c:a", "libmp3lame", "-b:a", "128k", "-f", "mp3"};
    if (format == "ogg")
        return {"-c:a", "libvorbis", "-f", "ogg"};
    throw std::invalid_argument("no pitched fixture recipe for format " + format.toStdString());
}

} // namespace

QString tone(const QString& format, int seconds, const QString& name)
{
    // Named files of different lengths live in folders of their own, so that
    // a name keeps its length whichever test asked for it first.
    const QString base = name.isEmpty() ? QStringLiteral("tone-%1s").arg(seconds) : name;
    const QString folder = name.isEmpty() ? directory() : QStringLiteral("%1/%2s").arg(directory()).arg(seconds);
    QDir().mkpath(folder);
    // tone("mp3", 3) gives tone-3s.mp3 in the fixture directory, and with the name "song"
    // 3s/song.mp3. The "-ac 1" still counts as an output option, since encoded() puts the output
    // path last.
    return encoded(folder + "/" + base + "." + format, encoderArguments(format, seconds) + QStringList{"-ac", "1"});
}

double pitch(int index)
{
    // Six steps make an octave: index 0 is 440 Hz, 1 about 493.9 Hz, 6 is 880 Hz. Neighbours lie
    // well outside the 3 % within which GapMeter::samePitch() takes two frequencies for one.
    return 440.0 * std::pow(2.0, index / 6.0);
}

QString pitchedTones(const QString& format, int firstPitch, int seconds, int rate, int channels)
{
    const QString folder = directory() + QStringLiteral("/pitched");
    QDir().mkpath(folder);
    QStringList arguments;
    QString joined;
    // Each second is an ffmpeg input of its own, and `joined` collects their labels in playing
    // order: two seconds end up as [0:a][1:a]concat=n=2:v=0:a=1.
    for (int second = 0; second < seconds; ++second) {
        arguments << "-f" << "lavfi" << "-i"
                  << QStringLiteral("sine=frequency=%1:sample_rate=%2:duration=1")
                         .arg(pitch(firstPitch + second), 0, 'f', 3)
                         .arg(rate);
        joined += QStringLiteral("[%1:a]").arg(second);
    }
    arguments << "-filter_complex" << joined + QStringLiteral("concat=n=%1:v=0:a=1").arg(seconds) << "-ac"
              << QString::number(channels) << "-ar" << QString::number(rate);
    // All the parameters go into the name, as encoded() would otherwise return a file made for
    // other values. A new parameter has to be added here too.
    const QString target = QStringLiteral("%1/from-%2-%3s-%4hz-%5ch.%6")
                               .arg(folder)
                               .arg(firstPitch)
                               .arg(seconds)
                               .arg(rate)
                               .arg(channels)
                               .arg(format);
    return encoded(target, arguments + audioEncoder(format));
}

QString withContent(const QString& fileName, const QByteArray& bytes)
{
    const QString target = directory() + "/" + fileName;
    // Written afresh on every call, unlike the encoded files, so a second call with the same name
    // replaces the bytes. Only directory() is created; a folder within fileName must already
    // exist.
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("could not write fixture " + target.toStdString());
    return target;
}

// A ".cda" descriptor as the disc's file system shows it for one track
// (75 sectors a second).
QByteArray cdaDescriptor(quint16 track, quint32 startSector, quint32 lengthSectors)
{
    // The size fields follow from the 44 bytes: 36 remain after the first 8, and 24 after the "fmt
    // " header that ends at offset 20. Both replace() calls swap equal lengths, which keeps the
    // later offsets valid.
    QByteArray bytes(44, '\0');
    auto put16 = [&](int at, quint16 v) { qToLittleEndian(v, bytes.data() + at); };
    auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, bytes.data() + at); };
    bytes.replace(0, 4, "RIFF");
    put32(4, 36);
    bytes.replace(8, 8, "CDDAfmt ");
    put32(16, 24);
    put16(20, 1);
    put16(22, track);
    put32(24, 0x1234abcd);
    put32(28, startSector);
    put32(32, lengthSectors);
    // Stores frame, second, minute in that order and leaves the fourth byte zero. Sector 10150
    // becomes 25, 15, 2, that is 2 min 15 s and 25 frames.
    auto putMsf = [&](int at, quint32 sectors) {
        bytes[at] = char(sectors % 75);
        bytes[at + 1] = char(sectors / 75 % 60);
        bytes[at + 2] = char(sectors / 75 / 60);
    };
    // Disc time counts from two seconds (150 sectors) ahead of sector 0, so the start is shifted
    // here but not in the plain sector number at offset 28. A length is a duration and takes no
    // shift.
    putMsf(36, startSector + 150);
    putMsf(40, lengthSectors);
    return bytes;
}

} // namespace MediaFixtures
