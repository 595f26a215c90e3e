#pragma once

#include <QFont>

// The skin asks for "MS Sans Serif" and "Times New Roman" by name. Where the
// system has no such fonts and fontconfig maps them to fonts of other
// metrics, the texts would no longer fit their boxes: the metric-compatible
// Liberation fonts take their place.

// Names the Liberation fonts as the replacements of the missing skin fonts,
// for any font asked for by name. Call once, after the application object
// exists.
void replaceMissingSkinFonts();

// The skin's font `family` (one of the two above) at a height in pixels:
// the font itself when installed, otherwise its replacement, named directly
// (a missing family first costs a search through fontconfig's fallbacks).
QFont skinFont(const char* family, int pixelSize, bool bold);
