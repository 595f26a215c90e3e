// Measures recorded sound: reads raw signed 16-bit little-endian mono
// samples and prints the tone's frequency (from the rising zero crossings)
// and its level (RMS, dB below full scale).
// The frequency counts only the time that sounds. A sound server under load
// may let a stream fall almost silent for a moment (42 ms seen on PipeWire,
// with PipeWire's own player too); the few zero crossings of that stretch
// would otherwise read as a lower tone.
// Usage: tone-meter FILE RATE

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FILE RATE\n", argv[0]);
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const double rate = std::atof(argv[2]);
    std::vector<double> samples;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto value = std::int16_t(std::uint16_t(std::uint8_t(bytes[i])) | std::uint16_t(std::uint8_t(bytes[i + 1])) << 8);
        samples.push_back(value / 32768.0);
    }
    if (samples.size() < 2) {
        std::printf("0 -200\n");
        return 0;
    }
    // A quiet stretch: 2 ms or more below -60 dBFS (a tone passes zero in a
    // few samples).
    const auto shortestQuiet = size_t(rate / 500);
    constexpr double quietLevel = 0.001;
    std::vector<bool> quiet(samples.size(), false);
    for (size_t i = 0, quietFrom = 0; i <= samples.size(); ++i) {
        if (i < samples.size() && std::abs(samples[i]) < quietLevel)
            continue;
        if (i - quietFrom >= shortestQuiet)
            std::fill(quiet.begin() + long(quietFrom), quiet.begin() + long(i), true);
        quietFrom = i + 1;
    }
    double energy = 0;
    int rising = 0;
    size_t sounding = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        energy += samples[i] * samples[i];
        if (quiet[i])
            continue;
        ++sounding;
        if (i > 0 && !quiet[i - 1] && samples[i - 1] < 0 && samples[i] >= 0)
            ++rising;
    }
    const double rms = std::sqrt(energy / double(samples.size()));
    const double level = rms > 0 ? 20 * std::log10(rms) : -200;
    std::printf("%.1f %.1f\n", sounding > 0 ? rising * rate / double(sounding) : 0.0, level);
    return 0;
}
