#pragma once

#include <cstdint>

// Seeded, reproducible noise for the stone texture: the same seed gives the
// same values on every run and machine (integer hashing, no global state).
class Noise {
public:
    explicit Noise(std::uint32_t seed) : seed(seed) {}

    // Uniform value in [0, 1) for a lattice point.
    double lattice(int x, int y, std::uint32_t channel = 0) const;
    // Smoothly interpolated value noise in [0, 1).
    double value(double x, double y) const;
    // Sum of octaves of value noise, in [0, 1).
    double fractal(double x, double y, int octaves) const;
    // Distances to the nearest and second nearest of jittered cell points
    // (one point per unit cell): their difference is small along cell borders.
    void cells(double x, double y, double& nearest, double& second) const;

private:
    std::uint32_t seed;
};
