#include "GapMeter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace GapMeter {

namespace {

// Below -60 dBFS on every sample of a block: silent. (The tones are loud;
// what a sound server gives when no stream plays is zeros.)
constexpr int QuietPeak = 33;
// Pitches from 40 Hz up.
constexpr double LongestPeriodS = 1.0 / 40;
// A new pitch counts from four blocks in a row that agree (20 ms): the
// block where the pitch changes mixes the two, and a stream that starts
// again after a pause may waver for a block or two.
constexpr int BlocksToConfirm = 4;

struct Blocks {
    int size = 1; // samples
    std::vector<bool> silent;
    std::vector<double> hz; // 0: no pitch could be read
    int rate = 1;
    double ms(size_t block) const { return msOfSample(block * size_t(size)); }
    double msOfSample(size_t sample) const { return double(sample) * 1000 / rate; }
};

std::vector<bool> silentBlocks(const std::vector<std::int16_t>& samples, int blockSize)
{
    std::vector<bool> silent((samples.size() + size_t(blockSize) - 1) / size_t(blockSize), true);
    for (size_t i = 0; i < samples.size(); ++i)
        if (std::abs(int(samples[i])) >= QuietPeak)
            silent[i / size_t(blockSize)] = false;
    return silent;
}

// The rising zero crossings, placed between samples by linear interpolation.
std::vector<double> risingCrossings(const std::vector<std::int16_t>& samples)
{
    std::vector<double> crossings;
    for (size_t i = 1; i < samples.size(); ++i) {
        const double a = samples[i - 1], b = samples[i];
        if (a < 0 && b >= 0)
            crossings.push_back(double(i - 1) + a / (a - b));
    }
    return crossings;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Each block's pitch: the median of the periods that end in it, where no
// silent block lies under the period.
std::vector<double> blockPitches(const std::vector<std::int16_t>& samples, const Blocks& blocks, int rate)
{
    const std::vector<double> crossings = risingCrossings(samples);
    std::vector<std::vector<double>> periods(blocks.silent.size());
    const double longest = LongestPeriodS * rate;
    for (size_t k = 1; k < crossings.size(); ++k) {
        const double period = crossings[k] - crossings[k - 1];
        const size_t from = size_t(crossings[k - 1]) / size_t(blocks.size);
        const size_t to = size_t(crossings[k]) / size_t(blocks.size);
        if (period <= 0 || period > longest || to >= periods.size())
            continue;
        bool heard = true;
        for (size_t b = from; b <= to && heard; ++b)
            heard = !blocks.silent[b];
        if (heard)
            periods[to].push_back(period);
    }
    std::vector<double> hz(periods.size(), 0);
    for (size_t b = 0; b < periods.size(); ++b)
        if (!periods[b].empty())
            hz[b] = rate / median(periods[b]);
    return hz;
}

// Whether a silence lies between two tones: it goes on past the end of the
// one (its edges are found to the sample, the tone's to the block) and
// starts before the other.
bool between(const Silence& silence, const Tone& before, const Tone& after)
{
    return silence.startMs + silence.lengthMs > before.endMs && silence.startMs < after.startMs;
}

// Follows the pitch block by block: the tones, and which silences lie at a change.
class ToneTracker {
public:
    explicit ToneTracker(const Blocks& blocks) : blocks(blocks) {}

    void run(Reading& reading)
    {
        for (size_t b = 0; b < blocks.hz.size(); ++b)
            step(b, reading);
    }

private:
    void step(size_t b, Reading& reading)
    {
        if (blocks.silent[b])
            return;
        const double hz = blocks.hz[b];
        if (hz <= 0) {
            candidate.clear();
            return;
        }
        if (!reading.tones.empty() && samePitch(hz, reading.tones.back().hz) && candidate.empty()) {
            reading.tones.back().endMs = blocks.ms(b + 1);
            return;
        }
        if (!candidate.empty() && (candidateLast + 1 != b || !samePitch(hz, candidate.front())))
            candidate.clear();
        if (candidate.empty())
            candidateStart = b;
        candidate.push_back(hz);
        candidateLast = b;
        if (int(candidate.size()) >= BlocksToConfirm)
            confirm(reading);
    }

    void confirm(Reading& reading)
    {
        Tone tone;
        tone.startMs = blocks.ms(candidateStart);
        tone.endMs = blocks.ms(candidateLast + 1);
        tone.hz = median(candidate);
        const bool changes = !reading.tones.empty() && !samePitch(tone.hz, reading.tones.back().hz);
        if (changes) {
            for (Silence& silence : reading.silences)
                silence.atChange = silence.atChange || between(silence, reading.tones.back(), tone);
        }
        if (!reading.tones.empty() && !changes)
            reading.tones.back().endMs = tone.endMs; // the same pitch after a block that could not be read
        else
            reading.tones.push_back(tone);
        candidate.clear();
    }

    const Blocks& blocks;
    std::vector<double> candidate;
    size_t candidateStart = 0, candidateLast = 0;
};

// A silent run of blocks, its edges found to the sample: the quiet samples
// of the blocks around it belong to it.
Silence silenceAround(const std::vector<std::int16_t>& samples, const Blocks& blocks, size_t startBlock, size_t endBlock)
{
    const auto quiet = [&](size_t i) { return std::abs(int(samples[i])) < QuietPeak; };
    size_t from = startBlock * size_t(blocks.size);
    size_t to = std::min(samples.size(), endBlock * size_t(blocks.size));
    while (from > 0 && quiet(from - 1))
        --from;
    while (to < samples.size() && quiet(to))
        ++to;
    return {blocks.msOfSample(from), blocks.msOfSample(to) - blocks.msOfSample(from), false};
}

void findSilences(const std::vector<std::int16_t>& samples, const Blocks& blocks, Reading& reading)
{
    const auto sounding = [&](size_t b) { return !blocks.silent[b]; };
    size_t first = 0, last = blocks.silent.size();
    while (first < last && !sounding(first))
        ++first;
    while (last > first && !sounding(last - 1))
        --last;
    if (first == last)
        return;
    reading.firstSoundMs = blocks.ms(first);
    reading.lastSoundMs = blocks.ms(last);
    for (size_t b = first; b < last;) {
        if (sounding(b)) {
            ++b;
            continue;
        }
        const size_t start = b;
        while (b < last && !sounding(b))
            ++b;
        reading.silences.push_back(silenceAround(samples, blocks, start, b));
    }
}

} // namespace

bool samePitch(double a, double b)
{
    return a > 0 && b > 0 && std::abs(a / b - 1) < 0.03;
}

Reading measure(const std::vector<std::int16_t>& samples, int rate)
{
    Blocks blocks;
    blocks.size = std::max(1, int(std::lround(rate * BlockMs / 1000)));
    blocks.rate = std::max(1, rate);
    blocks.silent = silentBlocks(samples, blocks.size);
    blocks.hz = blockPitches(samples, blocks, rate);
    Reading reading;
    findSilences(samples, blocks, reading);
    ToneTracker(blocks).run(reading);
    return reading;
}

const Tone* toneOf(const Reading& reading, double hz, double fromMs)
{
    for (const Tone& tone : reading.tones)
        if (tone.startMs >= fromMs && samePitch(tone.hz, hz))
            return &tone;
    return nullptr;
}

double silenceBetween(const Reading& reading, const Tone& before, const Tone& after)
{
    double total = 0;
    for (const Silence& silence : reading.silences)
        if (between(silence, before, after))
            total += std::min(silence.lengthMs, after.startMs - silence.startMs);
    return total;
}

Join joinOf(const Reading& reading, double lastHzBefore, double firstHzAfter, double fromMs)
{
    Join join;
    const Tone* after = toneOf(reading, firstHzAfter, fromMs);
    if (!after)
        return join;
    const Tone* before = nullptr;
    for (const Tone& tone : reading.tones)
        if (tone.startMs < after->startMs && samePitch(tone.hz, lastHzBefore))
            before = &tone;
    if (!before)
        return join;
    join.found = true;
    join.before = *before;
    join.after = *after;
    join.silenceMs = silenceBetween(reading, *before, *after);
    return join;
}

std::string describe(const Reading& reading)
{
    std::multimap<double, std::string> lines;
    char line[128];
    if (reading.firstSoundMs >= 0) {
        std::snprintf(line, sizeof line, "sound %.0f %.0f", reading.firstSoundMs, reading.lastSoundMs);
        lines.emplace(-1, line);
    }
    for (const Tone& tone : reading.tones) {
        std::snprintf(line, sizeof line, "tone %.0f %.0f %.0f", tone.startMs, tone.endMs, tone.hz);
        lines.emplace(tone.startMs, line);
    }
    for (const Silence& silence : reading.silences) {
        std::snprintf(line, sizeof line, "silence %.0f %.0f %s", silence.startMs, silence.lengthMs,
                      silence.atChange ? "change" : "dropout");
        lines.emplace(silence.startMs, line);
    }
    std::string text;
    for (const auto& [at, entry] : lines)
        text += entry + "\n";
    return text;
}

} // namespace GapMeter
