// master.cpp - highpass, gain, look-ahead limiter, edge fades.
#include "music/master.h"

#include <algorithm>
#include <cmath>

#include "music/filter.h"
#include "music/score.h"

namespace music {

namespace {

constexpr double LimiterRelease = 0.12;  // seconds, time constant of the gain's recovery
constexpr double EdgeFade = 0.01;        // seconds of fade at the start and end of the piece

}  // namespace

void masterMix(std::vector<float>& mix, std::size_t pieceFrames) {
    const std::size_t frames = mix.size() / 2;

    SvfFilter highLeft;
    SvfFilter highRight;
    setSvf(highLeft, 20.0, 0.7071, SampleRate);
    setSvf(highRight, 20.0, 0.7071, SampleRate);
    for (std::size_t n = 0; n < frames; ++n) {
        mix[2 * n] = float(processSvf(highLeft, double(mix[2 * n])).high * MasterGain);
        mix[2 * n + 1] = float(processSvf(highRight, double(mix[2 * n + 1])).high * MasterGain);
    }

    // The gain each frame needs, then ramps down to it over the look-ahead
    // so the gain is already there when the peak arrives.
    const double ceiling = std::pow(10.0, CeilingDbfs / 20.0);
    std::vector<float> allowed(frames, 1.0f);
    for (std::size_t n = 0; n < frames; ++n) {
        const double peak = std::max(std::fabs(double(mix[2 * n])), std::fabs(double(mix[2 * n + 1])));
        if (peak <= ceiling) continue;
        const double need = ceiling / peak;
        for (std::size_t k = 0; k <= LimiterLookahead && k <= n; ++k) {
            const double ramp = need + (1.0 - need) * double(k) / double(LimiterLookahead);
            float& slot = allowed[n - k];
            slot = std::min(slot, float(ramp));
        }
    }
    const double recover = 1.0 - std::exp(-1.0 / (LimiterRelease * SampleRate));
    double gain = 1.0;
    for (std::size_t n = 0; n < frames; ++n) {
        gain += (1.0 - gain) * recover;
        gain = std::min(gain, double(allowed[n]));
        mix[2 * n] = float(double(mix[2 * n]) * gain);
        mix[2 * n + 1] = float(double(mix[2 * n + 1]) * gain);
    }

    const auto fade = std::size_t(EdgeFade * SampleRate);
    for (std::size_t n = 0; n < std::min(fade, frames); ++n) {
        const double g = double(n) / double(fade);
        mix[2 * n] = float(double(mix[2 * n]) * g);
        mix[2 * n + 1] = float(double(mix[2 * n + 1]) * g);
    }
    for (std::size_t n = pieceFrames > fade ? pieceFrames - fade : 0; n < frames; ++n) {
        const double g = double(pieceFrames > n ? pieceFrames - n - 1 : 0) / double(fade);
        mix[2 * n] = float(double(mix[2 * n]) * g);
        mix[2 * n + 1] = float(double(mix[2 * n + 1]) * g);
    }
}

}  // namespace music
