#pragma once

#include <QImage>

// The skin's bitmaps, embedded in the program under ":/skin/".
namespace SkinPictures {
// The picture "name" (without extension), in a format the controls draw fast.
QImage load(const char* name);
} // namespace SkinPictures
