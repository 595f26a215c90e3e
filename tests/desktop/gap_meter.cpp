// Measures a recording of tones, each second of each file a pitch of its
// own (GapMeter): reads raw signed 16-bit little-endian mono samples and
// prints, in 5 ms blocks, where each pitch starts and ends and every
// silence between the first sound and the last, a silence at a change of
// pitch (a join) told apart from one inside a pitch (the sound server
// falling behind for a moment).
// Usage: gap-meter FILE RATE

#include "GapMeter.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FILE RATE\n", argv[0]);
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 2;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::int16_t(std::uint16_t(std::uint8_t(bytes[2 * i])) | std::uint16_t(std::uint8_t(bytes[2 * i + 1])) << 8);
    std::fputs(GapMeter::describe(GapMeter::measure(samples, std::atoi(argv[2]))).c_str(), stdout);
    return 0;
}
