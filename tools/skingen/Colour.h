#pragma once

#include <algorithm>
#include <cmath>

// A colour with components in 0..255 as doubles, so that shading can be
// computed without rounding until the pixel is written.
struct Rgb {
    double r = 0, g = 0, b = 0;
};

inline Rgb operator*(Rgb c, double k) { return {c.r * k, c.g * k, c.b * k}; }
inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }

inline double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// a where t = 0, b where t = 1.
inline Rgb mix(Rgb a, Rgb b, double t)
{
    t = clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

inline double smoothstep(double edge0, double edge1, double x)
{
    const double t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

// Coverage of a shape at a pixel from its signed distance (negative inside):
// a one-pixel wide soft edge, which anti-aliases without supersampling.
inline double coverage(double signedDistance) { return clamp01(0.5 - signedDistance); }

#include <QRgb>

inline Rgb fromPixel(QRgb c) { return {double(qRed(c)), double(qGreen(c)), double(qBlue(c))}; }

inline QRgb keyPixel(Rgb key) { return qRgb(int(key.r), int(key.g), int(key.b)); }

// A pixel inside a drawing. The transparent colours (pure blue, white) are
// reserved for what must not be drawn, so a drawn pixel that rounds to one of
// them is moved by one step.
inline QRgb drawnPixel(Rgb c)
{
    auto channel = [](double v) { return int(std::lround(std::clamp(v, 0.0, 255.0))); };
    int r = channel(c.r), g = channel(c.g), b = channel(c.b);
    if (r == 0 && g == 0 && b == 255)
        b = 254;
    if (r == 255 && g == 255 && b == 255)
        b = 254;
    return qRgb(r, g, b);
}
