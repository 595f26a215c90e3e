#pragma once

#include <QString>

// Helpers for rules that count characters: one character is one Unicode code
// point, so a surrogate pair is never split; the text that circles on the
// screen moves by whole characters as the screen shows them.
namespace CodePoints {
qsizetype count(const QString& text);
// The first n code points (all of them when n >= count).
QString left(const QString& text, qsizetype n);
// The text without its first character, followed by that character; a
// character here is what the screen shows as one: a code point with the
// combining marks that follow it (a grapheme cluster).
QString rotateLeft(const QString& text);
// The last n code points (all of them when n >= count).
QString right(const QString& text, qsizetype n);
// Whether text is original turned round by some number of rotateLeft steps
// (a running text read back as the text it started from).
bool isRotationOf(const QString& text, const QString& original);
} // namespace CodePoints
