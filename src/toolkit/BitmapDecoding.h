#pragma once

#include <QByteArrayView>
#include <QImage>

// Decodes a Windows bitmap (.bmp) held in memory into an RGB32 image. The
// plain uncompressed 24-bit form, the form of the skin, is converted in one
// pass straight from the bytes (Qt's reader goes pixel by pixel, and a whole
// skin took a fifth of start-up); every other form goes through Qt's reader.
// A null image when the bytes are no readable bitmap.
QImage decodeBitmap(QByteArrayView bytes);
