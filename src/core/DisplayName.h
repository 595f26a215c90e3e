#pragma once

#include <QString>

// A path separator: '/' on this platform, '\' as well for Windows-style paths.
inline bool isPathSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

// The display name of a path: the text after the last separator that lies
// within all but the last four characters, without those last four
// characters. Empty when no separator lies there. Characters are code points.
QString DisplayNameOf(const QString& path);

// Sets result to the text after the last separator of text and returns true;
// returns false and leaves result alone when text holds no separator.
bool textAfterLastSeparator(const QString& text, QString& result);
