/*
 * Gives the button's outline as signed distances: whole joins the band and the ring's circle by
 * taking the smaller one.
 */
#include "ButtonShape.h"

#include "Shapes.h"

#include <algorithm>
#include <cmath>

namespace buttonShape {

double band(QPointF p)
{
    const double dx = p.x() - centre.x();
    const double dy = p.y() - centre.y();
    const double u = std::min(std::abs(dx) / 24.0, 1.0);
    const double halfHeight = 4.5 + 7.5 * (1.0 - u * u);
    const double slope = 15.0 * u / 24.0;
    // Dividing by this root turns the vertical gap into a nearly perpendicular one; at u = 1 the
    // slope is 0.625 and the divisor about 1.18.
    const double across = (std::abs(dy) - halfHeight) / std::sqrt(1.0 + slope * slope);
    // Rounded ends: the band is clipped by a flat ellipse.
    const double ends = shapes::superellipse(p, centre, 24.6, 13.0, 2.6);
    return std::max(across, ends);
}

double whole(QPointF p)
{
    return std::min(band(p), shapes::circle(p, centre, ringOuterRadius));
}

} // namespace buttonShape
