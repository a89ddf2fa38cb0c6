// reverb.cpp - comb/allpass room.
#include "music/reverb.h"

#include <algorithm>

namespace music {

namespace {

// Delay lengths in samples at 44.1 kHz, mutually prime-ish so the combs'
// resonances do not line up; scaled for other rates.
constexpr std::array<int, 8> CombLengths = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<int, 4> AllpassLengths = {556, 441, 341, 225};
constexpr int StereoSpread = 23;
constexpr double InputGain = 0.015;  // keeps eight summed combs near unity loudness
constexpr double AllpassGain = 0.5;

// Rounds down: 1116 samples at 48 kHz become 1214. The minimum of 1 keeps every line non-empty,
// which the filters need to read and wrap their slot.
std::size_t scaled(int length, double sampleRate) {
    return std::max<std::size_t>(1, std::size_t(double(length) * sampleRate / 44100.0));
}

// The slot is read before it is overwritten, so the delay is the full line length. Damping 0 feeds
// the output back unfiltered; damping 1 leaves the store at its initial 0, so nothing
// recirculates.
double comb(CombFilter& c, double input, double feedback, double damping) {
    const double out = c.line[c.position];
    c.store = out * (1.0 - damping) + c.store * damping;
    c.line[c.position] = input + c.store * feedback;
    if (++c.position == c.line.size()) c.position = 0;
    return out;
}

// An impulse of 1 comes out as -1 at once, as 1 after one line length, then as 0.5, halving on
// each further pass.
double allpass(AllpassFilter& a, double input) {
    const double delayed = a.line[a.position];
    a.line[a.position] = input + delayed * AllpassGain;
    if (++a.position == a.line.size()) a.position = 0;
    return delayed - input;
}

}  // namespace

Reverb makeReverb(double roomSize, double damping, double sampleRate) {
    Reverb r;
    for (std::size_t i = 0; i < CombLengths.size(); ++i) {
        r.combLeft[i].line.assign(scaled(CombLengths[i], sampleRate), 0.0);
        r.combRight[i].line.assign(scaled(CombLengths[i] + StereoSpread, sampleRate), 0.0);
    }
    for (std::size_t i = 0; i < AllpassLengths.size(); ++i) {
        r.allpassLeft[i].line.assign(scaled(AllpassLengths[i], sampleRate), 0.0);
        r.allpassRight[i].line.assign(scaled(AllpassLengths[i] + StereoSpread, sampleRate), 0.0);
    }
    // A roomSize of 0.5 gives 0.84. The upper limit below 1 makes the comb loops die away.
    r.feedback = std::clamp(0.7 + 0.28 * roomSize, 0.0, 0.98);
    r.damping = std::clamp(damping, 0.0, 1.0);
    return r;
}

void processReverb(Reverb& r, const std::vector<float>& send, std::vector<float>& out) {
    // Frames beyond the shorter buffer, and an odd last sample, are ignored. The filter state
    // stays in r, so consecutive blocks continue the same tail.
    const std::size_t frames = std::min(send.size(), out.size()) / 2;
    for (std::size_t i = 0; i < frames; ++i) {
        // Both sides feed one mono input; the width comes from the differing delay lengths alone.
        const double in = (double(send[2 * i]) + double(send[2 * i + 1])) * InputGain;
        double l = 0.0;
        double rr = 0.0;
        for (std::size_t c = 0; c < r.combLeft.size(); ++c) {
            l += comb(r.combLeft[c], in, r.feedback, r.damping);
            rr += comb(r.combRight[c], in, r.feedback, r.damping);
        }
        for (std::size_t a = 0; a < r.allpassLeft.size(); ++a) {
            l = allpass(r.allpassLeft[a], l);
            rr = allpass(r.allpassRight[a], rr);
        }
        out[2 * i] = float(double(out[2 * i]) + l * r.wet);
        out[2 * i + 1] = float(double(out[2 * i + 1]) + rr * r.wet);
    }
}

}  // namespace music
