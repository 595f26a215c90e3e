#pragma once

#include <QString>

// Helpers for rules that count characters: one character is one Unicode code
// point, so a surrogate pair is never split.
namespace CodePoints {
qsizetype count(const QString& text);
// The first n code points (all of them when n >= count).
QString left(const QString& text, qsizetype n);
// The text without its first code point, followed by that code point.
QString rotateLeft(const QString& text);
// The last n code points (all of them when n >= count).
QString right(const QString& text, qsizetype n);
} // namespace CodePoints
