#pragma once

#include <QImage>

// The three pictures of the seek bar.
// Track: a recessed groove 435 pixels long with round ends; the rest of its
// 453 x 6 picture and the corners are pure blue, its transparent colour.
QImage paintSeekTrack();
// Fill: 48 x 4, opaque; every column is the same, so it stretches cleanly.
QImage paintSeekFill();
// Thumb: a round glossy knob on pure blue; its edge blends into `under`.
QImage paintSeekThumb(const QImage& under);
