#pragma once

// The skin asks for "MS Sans Serif" and "Times New Roman" by name. Where the
// system has no such fonts and fontconfig maps them to fonts of other
// metrics, the texts would no longer fit their boxes: the metric-compatible
// Liberation fonts are named as their replacements, whatever fontconfig says.
// Call once, after the application object exists.
void replaceMissingSkinFonts();
