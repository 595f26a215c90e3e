/*
 * Hashes integer lattice points with the seed and builds the other noises on that: value blends
 * the four corners around a point, fractal sums value at rising frequencies, and cells uses hashes
 * as point positions.
 */
#include "Noise.h"

#include <cmath>
#include <limits>

namespace {

std::uint32_t mixBits(std::uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

double fade(double t) { return t * t * (3 - 2 * t); }

} // namespace

double Noise::lattice(int x, int y, std::uint32_t channel) const
{
    // x is mixed before y enters, so swapping the coordinates gives another hash. Negative
    // coordinates wrap to unsigned, which is well defined.
    std::uint32_t h = mixBits(seed ^ mixBits(static_cast<std::uint32_t>(x) * 0x9e3779b1U));
    h = mixBits(h ^ static_cast<std::uint32_t>(y) * 0x85ebca77U);
    h = mixBits(h ^ channel * 0xc2b2ae3dU);
    // Keeps the top 24 bits and divides by 2^24, so the result stays below 1.
    return (h >> 8) * (1.0 / 16777216.0);
}

double Noise::value(double x, double y) const
{
    // Floor rather than truncation keeps cells continuous below zero: -0.3 lies in cell -1 at
    // fraction 0.7.
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const int ix = static_cast<int>(fx);
    const int iy = static_cast<int>(fy);
    const double tx = fade(x - fx);
    const double ty = fade(y - fy);
    const double top = lattice(ix, iy) + (lattice(ix + 1, iy) - lattice(ix, iy)) * tx;
    const double bottom = lattice(ix, iy + 1) + (lattice(ix + 1, iy + 1) - lattice(ix, iy + 1)) * tx;
    return top + (bottom - top) * ty;
}

double Noise::fractal(double x, double y, int octaves) const
{
    double sum = 0, weight = 0, amplitude = 1;
    for (int i = 0; i < octaves; ++i) {
        sum += value(x, y) * amplitude;
        weight += amplitude;
        amplitude *= 0.5;
        x = x * 2.03 + 17.1;
        y = y * 2.03 + 5.7;
    }
    // Dividing by the summed amplitudes keeps the range of value; three octaves weigh 1.75. At
    // least one octave is needed, or this is 0 / 0.
    return sum / weight;
}

void Noise::cells(double x, double y, double& nearest, double& second) const
{
    const int cx = static_cast<int>(std::floor(x));
    const int cy = static_cast<int>(std::floor(y));
    nearest = second = std::numeric_limits<double>::max();
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            // Keeps each point between 0.15 and 0.85 of its cell; channels 1 and 2 make its x and
            // y independent.
            const double px = cx + i + 0.15 + 0.7 * lattice(cx + i, cy + j, 1);
            const double py = cy + j + 0.15 + 0.7 * lattice(cx + i, cy + j, 2);
            const double d = std::hypot(px - x, py - y);
            if (d < nearest) {
                second = nearest;
                nearest = d;
            } else if (d < second) {
                second = d;
            }
        }
    }
}
