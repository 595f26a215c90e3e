#pragma once

#include "Colour.h"

#include <QPointF>

// Simple lighting of raised shapes: one light from the upper left, a viewer
// straight in front. Every picture of the skin is lit the same way.
struct Normal {
    double x = 0, y = 0, z = 1;
};

// Normal across a rounded ridge (a tube seen from above): s = -1 at its
// inner edge, 0 on its crest, +1 at its outer edge; `out` points outward.
Normal ridgeNormal(QPointF out, double s);
// Normal of a height field from its slopes.
Normal slopeNormal(double dhdx, double dhdy);
// Turns a normal upside down in the vertical direction: lit from below.
Normal litFromBelow(Normal n);

struct Finish {
    double ambient = 0.35;
    double diffuse = 0.8;
    double specular = 0.0;
    double shininess = 30.0;
    Rgb highlight{255, 255, 255};
};

Rgb shade(Rgb base, Normal n, const Finish& finish);
