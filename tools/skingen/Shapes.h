#pragma once

#include <QPointF>
#include <QRectF>

#include <cmath>
#include <vector>

// Signed distances (negative inside, in pixels) of the shapes the skin is
// built from. Points are continuous coordinates: the centre of pixel (x, y)
// is (x + 0.5, y + 0.5).
namespace shapes {

double roundRect(QPointF p, const QRectF& rect, double radius);
double circle(QPointF p, QPointF centre, double radius);
// A superellipse |dx/a|^n + |dy/b|^n = 1; the distance is the first-order
// estimate (value over gradient length), good near the outline.
double superellipse(QPointF p, QPointF centre, double a, double b, double n);
double polygon(QPointF p, const std::vector<QPointF>& corners);
double segment(QPointF p, QPointF a, QPointF b, double halfWidth);
// Union that rounds the inner corners where two shapes meet (radius k).
double smoothUnion(double d1, double d2, double k);

// Direction in which a distance field grows fastest (unit vector), by
// central differences.
template <class Field>
QPointF outward(const Field& distance, QPointF p)
{
    const double e = 0.5;
    const double gx = distance(p + QPointF(e, 0)) - distance(p - QPointF(e, 0));
    const double gy = distance(p + QPointF(0, e)) - distance(p - QPointF(0, e));
    const double length = std::hypot(gx, gy);
    if (length < 1e-9)
        return {0, -1};
    return {gx / length, gy / length};
}

} // namespace shapes
