#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// An audio-CD track as a ".cda" file describes it: the 44-byte RIFF "CDDA"
// descriptor that stands for one track of the disc in the drive.
struct CdaTrack {
    int number = 0;          // 1 .. 99
    quint32 startSector = 0; // where the track starts on the disc
    quint32 lengthSectors = 0;

    // Length in whole milliseconds (75 sectors a second).
    int lengthMs() const;
    // Whether a length the drive reports for this track is the length the
    // descriptor gives, within the one sector that rounding may cost.
    bool matchesLength(int reportedMs) const;
};

// A track length the drive reports in seconds, in whole milliseconds of the
// whole number of sectors nearest to it: a disc's tracks are whole sectors,
// and the reported seconds may miss one by a rounding error.
int cdLengthMs(double seconds);

// Whether fileName names a CD-track descriptor (extension ".cda", any case).
bool isCdaFileName(const QString& fileName);

// The track that the descriptor bytes describe; nothing unless they are a
// well-formed descriptor of a track with a length.
std::optional<CdaTrack> parseCdaDescriptor(const QByteArray& bytes);

// Reads and parses the descriptor file; nothing for a missing, unreadable,
// not regular or ill-formed file.
std::optional<CdaTrack> readCdaFile(const QString& fileName);

// What the engine is asked to load for the track: its audio-CD address and
// the per-file options that limit playback to the track and name the drive
// (empty drive: the system's default drive).
struct CdTrackLoad {
    QByteArray url;
    QByteArray options;
};
CdTrackLoad cdTrackLoad(const CdaTrack& track, const QString& drive);
