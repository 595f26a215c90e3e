/*
 * Lights a surface from its unit normal: the normal functions describe the form, and shade adds
 * ambient, diffuse and highlight terms for a fixed light.
 */
#include "Shading.h"

#include <cmath>

namespace {

Normal normalised(double x, double y, double z)
{
    const double length = std::sqrt(x * x + y * y + z * z);
    return {x / length, y / length, z / length};
}

// y grows downward in pictures, so negative x and y point to the upper left.
const Normal toLight = normalised(-0.45, -0.65, 0.62);
// Midway between the light and the viewer at (0, 0, 1); it uses toLight, so it must be defined
// after it.
const Normal halfway = normalised(toLight.x, toLight.y, toLight.z + 1.0);

double dot(Normal a, Normal b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

} // namespace

Normal ridgeNormal(QPointF out, double s)
{
    s = std::clamp(s, -1.0, 1.0);
    // The added 0.05 keeps the normal turned slightly towards the viewer even at s = -1 or 1.
    return normalised(out.x() * s, out.y() * s, std::sqrt(1.0 - s * s) + 0.05);
}

Normal slopeNormal(double dhdx, double dhdy) { return normalised(-dhdx, -dhdy, 1.0); }

Normal litFromBelow(Normal n) { return {n.x, -n.y, n.z}; }

Rgb shade(Rgb base, Normal n, const Finish& finish)
{
    const double light = finish.ambient + finish.diffuse * std::max(0.0, dot(n, toLight));
    Rgb lit = base * light;
    // The highlight is added without the base colour, so components can pass 255 and need clamping
    // when the pixel is written.
    if (finish.specular > 0)
        lit = lit + finish.highlight * (finish.specular * std::pow(std::max(0.0, dot(n, halfway)), finish.shininess));
    return lit;
}
