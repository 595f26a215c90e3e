/*
 * Computes signed distances for single shapes, each from the point and the shape's measures alone,
 * so that callers can join them with min, cut them with max or pass them to coverage.
 */
#include "Shapes.h"

#include <algorithm>
#include <cmath>

namespace shapes {

double roundRect(QPointF p, const QRectF& rect, double radius)
{
    const QPointF c = rect.center();
    // Measured from the corner circle's centre: both positive means the corner region, where the
    // distance is round; otherwise the larger one decides.
    const double qx = std::abs(p.x() - c.x()) - rect.width() / 2 + radius;
    const double qy = std::abs(p.y() - c.y()) - rect.height() / 2 + radius;
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

double circle(QPointF p, QPointF centre, double radius)
{
    return std::hypot(p.x() - centre.x(), p.y() - centre.y()) - radius;
}

double superellipse(QPointF p, QPointF centre, double a, double b, double n)
{
    const double u = std::abs(p.x() - centre.x()) / a;
    const double v = std::abs(p.y() - centre.y()) / b;
    const double sum = std::pow(u, n) + std::pow(v, n);
    // At the centre the negative power below would be infinite and the gradient undefined, so the
    // smaller half axis stands in as depth.
    if (sum < 1e-12)
        return -std::min(a, b);
    const double f = std::pow(sum, 1.0 / n);
    const double common = std::pow(sum, 1.0 / n - 1.0);
    const double gx = common * std::pow(u, n - 1) / a;
    const double gy = common * std::pow(v, n - 1) / b;
    return (f - 1.0) / std::max(std::hypot(gx, gy), 1e-9);
}

// Works for either corner order. The list must not be empty, and neighbouring corners must differ,
// or an edge's squared length divides by zero.
double polygon(QPointF p, const std::vector<QPointF>& v)
{
    double d = QPointF::dotProduct(p - v[0], p - v[0]);
    double sign = 1.0;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const QPointF e = v[j] - v[i];
        const QPointF w = p - v[i];
        const double t = std::clamp(QPointF::dotProduct(w, e) / QPointF::dotProduct(e, e), 0.0, 1.0);
        const QPointF b = w - e * t;
        d = std::min(d, QPointF::dotProduct(b, b));
        const bool c1 = p.y() >= v[i].y();
        const bool c2 = p.y() < v[j].y();
        const bool c3 = e.x() * w.y() > e.y() * w.x();
        // Flips the sign for each edge that a horizontal ray from p crosses; an odd number of
        // crossings leaves it negative, inside. Counting y as >= at one end and < at the other
        // keeps a shared corner from counting twice.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3))
            sign = -sign;
    }
    return sign * std::sqrt(d);
}

double segment(QPointF p, QPointF a, QPointF b, double halfWidth)
{
    const QPointF pa = p - a;
    const QPointF ba = b - a;
    // Clamping to the ends gives round caps; a and b must differ.
    const double t = std::clamp(QPointF::dotProduct(pa, ba) / QPointF::dotProduct(ba, ba), 0.0, 1.0);
    const QPointF q = pa - ba * t;
    return std::hypot(q.x(), q.y()) - halfWidth;
}

double smoothUnion(double d1, double d2, double k)
{
    const double h = std::clamp(0.5 + 0.5 * (d2 - d1) / k, 0.0, 1.0);
    // Equals the plain minimum once the distances differ by k or more; where they are equal it
    // lies k / 4 lower, so 0 and 0 with k = 4 give -1.
    return d2 + (d1 - d2) * h - k * h * (1.0 - h);
}

} // namespace shapes
