// drums.cpp - the drum kit: kick, snare, hats, crash and a noise riser.
//
// Every hit is shaped noise or a pitch-swept sine. Each one opens with a
// short linear ramp and closes with a linear fade, so hits neither start
// nor stop with a step. Noise comes from the note's own seeded generator.
#include <algorithm>
#include <cmath>

#include "music/filter.h"
#include "music/oscillator.h"
#include "music/rng.h"
#include "music/voices.h"

namespace music {

namespace {

constexpr double Rate = double(SampleRate);
constexpr unsigned ControlInterval = 32;

// Length, opening ramp and closing fade of a hit, in samples, and the
// per-sample factor of its exponential decay.
struct HitShape {
    std::size_t length;
    std::size_t ramp;
    std::size_t fade;
};

HitShape shape(double seconds, double rampSeconds, double fadeSeconds) {
    const auto length = std::size_t(seconds * Rate);
    return HitShape{length, std::max<std::size_t>(1, std::size_t(rampSeconds * Rate)),
                    std::max<std::size_t>(1, std::size_t(fadeSeconds * Rate))};
}

// The ramp-in and fade-out window of a hit at sample n.
double window(const HitShape& s, std::size_t n) {
    double w = 1.0;
    if (n < s.ramp) w = double(n) / double(s.ramp);
    if (n + s.fade > s.length) w *= double(s.length - n) / double(s.fade);
    return w;
}

double decayFactor(double seconds) { return std::exp(-1.0 / (seconds * Rate)); }

void mono(std::vector<float>& out, std::size_t n, double y) {
    out[2 * n] = float(y);
    out[2 * n + 1] = float(y);
}

void renderKick(const NoteEvent& note, Rng& rng, std::vector<float>& out) {
    const HitShape s = shape(0.55, 0.0008, 0.02);
    out.assign(2 * s.length, 0.0f);
    Oscillator body;
    double sweep = 1.0;
    const double sweepFall = decayFactor(0.028);
    double amp = 1.0;
    const double ampFall = decayFactor(0.22);
    double click = 0.15;
    const double clickFall = decayFactor(0.0025);
    OnePole clickTone;
    setOnePole(clickTone, 2500.0, Rate);
    for (std::size_t n = 0; n < s.length; ++n) {
        setFrequency(body, 55.0 + 110.0 * sweep, Rate);  // settles on A1, the key's root
        sweep *= sweepFall;
        double y = 0.9 * (nextSine(body) * amp + processOnePole(clickTone, nextNoise(rng)) * click);
        amp *= ampFall;
        click *= clickFall;
        y = y * (1.4 - 0.4 * y * y);  // soft saturation; rising while |y| < 1.08, and |y| <= 1.04 here
        mono(out, n, y * window(s, n) * note.velocity);
    }
}

void renderSnare(const NoteEvent& note, Rng& rng, std::vector<float>& out) {
    const HitShape s = shape(0.38, 0.0008, 0.03);
    out.assign(2 * s.length, 0.0f);
    Oscillator body;
    double sweep = 1.0;
    const double sweepFall = decayFactor(0.02);
    double toneAmp = 0.55;
    const double toneFall = decayFactor(0.055);
    double noiseAmp = 0.8;
    const double noiseFall = decayFactor(0.11);
    SvfFilter filter;
    setSvf(filter, 2200.0, 0.6, Rate);
    for (std::size_t n = 0; n < s.length; ++n) {
        setFrequency(body, 175.0 + 40.0 * sweep, Rate);
        sweep *= sweepFall;
        const SvfOutput f = processSvf(filter, nextNoise(rng));
        double y = nextSine(body) * toneAmp + (0.7 * f.band + 0.5 * f.high) * noiseAmp;
        toneAmp *= toneFall;
        noiseAmp *= noiseFall;
        mono(out, n, y * window(s, n) * note.velocity);
    }
}

// Hats and crash: highpassed noise with a metallic band on top.
void renderMetal(const NoteEvent& note, Rng& rng, std::vector<float>& out, double seconds, double decay,
                 double highpassHz, double bandHz, double gain) {
    const HitShape s = shape(seconds, 0.0005, std::min(0.05, seconds * 0.3));
    out.assign(2 * s.length, 0.0f);
    SvfFilter high;
    SvfFilter band;
    setSvf(high, highpassHz, 0.7, Rate);
    setSvf(band, bandHz, 3.0, Rate);
    double amp = 1.0;
    const double fall = decayFactor(decay);
    for (std::size_t n = 0; n < s.length; ++n) {
        const double noise = nextNoise(rng);
        const double y = processSvf(high, noise).high * 0.7 + processSvf(band, noise).band * 0.5;
        mono(out, n, y * amp * window(s, n) * note.velocity * gain);
        amp *= fall;
    }
}

// Noise through a bandpass that sweeps up while the level swells, for the
// length of the gate; used to lead into a section.
void renderRiser(const NoteEvent& note, Rng& rng, std::vector<float>& out) {
    const double beats = std::isfinite(note.lengthBeats) ? std::clamp(note.lengthBeats, 0.25, 32.0) : 0.25;
    const HitShape s = shape(beatSeconds(beats), 0.01, 0.04);
    out.assign(2 * s.length, 0.0f);
    SvfFilter filter;
    for (std::size_t n = 0; n < s.length; ++n) {
        const double t = double(n) / double(s.length);
        if (n % ControlInterval == 0) setSvf(filter, 300.0 * std::pow(2.0, 4.7 * t), 2.5, Rate);
        const double y = processSvf(filter, nextNoise(rng)).band * t * t;
        mono(out, n, y * window(s, n) * note.velocity * 0.9);
    }
}

}  // namespace

void renderDrum(const NoteEvent& note, std::uint64_t seed, std::vector<float>& out) {
    Rng rng = seedRng(seed);
    switch (note.voice) {
        case Voice::Kick: renderKick(note, rng, out); return;
        case Voice::Snare: renderSnare(note, rng, out); return;
        case Voice::ClosedHat: renderMetal(note, rng, out, 0.14, 0.028, 7000.0, 10500.0, 0.5); return;
        case Voice::OpenHat: renderMetal(note, rng, out, 0.7, 0.18, 6500.0, 9000.0, 0.45); return;
        case Voice::Crash: renderMetal(note, rng, out, 2.5, 0.5, 3800.0, 6200.0, 0.6); return;
        case Voice::Riser: renderRiser(note, rng, out); return;
        default: out.clear(); return;
    }
}

}  // namespace music
