#pragma once

#include <QByteArray>

// The picture of an ID3v2 tag (versions 2.2 to 2.4), read from the tag's
// bytes: the front cover when there are several, else the first APIC (PIC
// in 2.2) frame. Unsynchronisation, extended headers, grouping and data
// length indicators are read; compressed and encrypted frames are skipped
// (unpacking them could make gigabytes of a few megabytes). A picture above
// `cap` bytes is skipped. Empty when the bytes hold no tag or no picture.
QByteArray id3v2Picture(const QByteArray& tag, qsizetype cap);

// How many bytes the ID3v2 tag at the start of `head` (its first ten bytes
// at least) takes, header included; 0 when it is no ID3v2 header.
qint64 id3v2TagSize(const QByteArray& head);
