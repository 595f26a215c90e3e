#pragma once

#include <QImage>
#include <QRegion>

// The region of a picture that is not of one colour: what a shaped window
// keeps of its background when that colour is see-through. The same region
// as QRegion(QBitmap::fromImage(picture.createMaskFromColor(colour, ...))),
// built straight from the pixels in row bands, without a bitmap, so that it
// can be made on any thread (a bitmap needs the application object) and at a
// fraction of the cost. The alpha byte is ignored.
QRegion regionWithoutColour(const QImage& picture, QRgb colour);
