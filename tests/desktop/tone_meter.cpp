// Measures recorded sound: reads raw signed 16-bit little-endian mono
// samples and prints the tone's frequency (from the rising zero crossings)
// and its level (RMS, dB below full scale).
// Usage: tone-meter FILE RATE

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
    double energy = 0;
    int rising = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        energy += samples[i] * samples[i];
        if (i > 0 && samples[i - 1] < 0 && samples[i] >= 0)
            ++rising;
    }
    const double rms = std::sqrt(energy / samples.size());
    const double level = rms > 0 ? 20 * std::log10(rms) : -200;
    std::printf("%.1f %.1f\n", rising * rate / samples.size(), level);
    return 0;
}
