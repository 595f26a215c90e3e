#pragma once

#include <QByteArray>
#include <QString>

// Real media files for the tests, made by ffmpeg on first use and cached in
// the build tree (ORVIN_FIXTURE_DIR). Each call returns an absolute path.
namespace MediaFixtures {
// A tone of the given length in one of the formats the player lists:
// "wav", "mp3", "ogg", "wma", "mp2", "avi", "mpg", "wmv" (video formats carry
// a moving test picture and a tone). name is the file's base name.
QString tone(const QString& format, int seconds, const QString& name = QString());
// The pitch of tone `index` of the scale the pitched fixtures use: 440 Hz
// and up by whole tones (12 % apart), so that any two tell apart at once.
double pitch(int index);
// A file whose every second is a tone of its own: second s sounds at
// pitch(firstPitch + s), so a recording shows which file and which second
// is heard. format: "wav", "mp3" (with the LAME header that tells the
// encoder's delay and padding), "ogg"; rate in Hz; channels 1 or 2 (the
// same tone in both).
QString pitchedTones(const QString& format, int firstPitch, int seconds, int rate = 44100, int channels = 1);
// A file with the given bytes (broken media, text named like media, ...).
QString withContent(const QString& fileName, const QByteArray& bytes);
// The bytes of a ".cda" descriptor of a disc's track.
QByteArray cdaDescriptor(quint16 track, quint32 startSector, quint32 lengthSectors);
// The fixture directory itself.
QString directory();
} // namespace MediaFixtures
