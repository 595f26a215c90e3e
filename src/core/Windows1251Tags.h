#pragma once

#include <QByteArray>
#include <QString>

// Tag texts of old rips made on Windows hold Cyrillic in code page 1251,
// while their tags declare Latin-1 (ID3v1 has no other, many ID3v2 writers
// declared it anyway). A reader that trusts the declaration shows "Ñîôèÿ"
// for "София". These rules tell such text from genuine Latin-1.
namespace Windows1251Tags {

// The text of a tag as read: when every code point is at most U+00FF and,
// read as the bytes of code page 1251, it gives Cyrillic words (two letters
// or more) and no word mixing Latin and Cyrillic letters (what a German,
// French or Spanish name with accents gives: "Müller" reads "Mьller"), the
// code page 1251 reading; otherwise the text itself.
QString repaired(const QString& text);

// Tag bytes in no declared encoding: UTF-8 when they are valid UTF-8 (then
// repaired as above), otherwise code page 1251 when they read as Cyrillic,
// otherwise Latin-1.
QString decoded(const QByteArray& bytes);

// The bytes read as code page 1251 (the one byte it leaves undefined, 0x98,
// becomes U+FFFD).
QString fromWindows1251(const QByteArray& bytes);

} // namespace Windows1251Tags
