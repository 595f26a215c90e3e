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
// A file with the given bytes (broken media, text named like media, ...).
QString withContent(const QString& fileName, const QByteArray& bytes);
// The bytes of a ".cda" descriptor of a disc's track.
QByteArray cdaDescriptor(quint16 track, quint32 startSector, quint32 lengthSectors);
// The fixture directory itself.
QString directory();
} // namespace MediaFixtures
