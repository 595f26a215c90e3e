#pragma once

#include <QPointF>

// Outline of the 50 x 28 transport buttons: a horizontal band that widens
// towards the middle, and the round face (with its ring) in the middle.
// Coordinates are picture pixels, the centre of pixel (x, y) at (x + .5, y + .5).
namespace buttonShape {

inline constexpr QPointF centre{25, 14};
inline constexpr double ringOuterRadius = 13.6;
inline constexpr double faceRadius = 10.2;

double band(QPointF p);
double whole(QPointF p);

} // namespace buttonShape
