// voices.cpp - the melodic instruments (bass, acid bass, pad, lead, pluck,
// bell), the guard that sanitises every note, and the dispatch to the drums.
//
// Each is a few band-limited oscillators into a resonant filter under an
// envelope. Filter cutoffs are retuned every ControlInterval samples.
#include "music/voices.h"

#include <algorithm>
#include <cmath>

#include "music/envelope.h"
#include "music/filter.h"
#include "music/oscillator.h"
#include "music/rng.h"

namespace music {

namespace {

constexpr double Rate = double(SampleRate);
constexpr unsigned ControlInterval = 32;  // samples between filter retunes
constexpr double Pi = 3.14159265358979323846;

// Gate and hard length limit of a note in samples.
struct NoteSpan {
    std::size_t gate;
    std::size_t limit;
};

NoteSpan spanOf(const NoteEvent& note) {
    double beats = note.lengthBeats;
    if (!(beats > 0.0)) beats = 0.0;
    if (beats > double(PieceBeats)) beats = double(PieceBeats);
    const auto gate = std::size_t(beats * double(SamplesPerBeat));
    return NoteSpan{gate, gate + std::size_t(MaxTailSeconds * Rate)};
}

double lerp(double a, double b, double t) { return a + (b - a) * t; }

// Brightness at sample n: glides from the start value to the end value over the gate.
double brightnessAt(const NoteEvent& note, std::size_t n, std::size_t gate) {
    const double t = gate > 0 ? std::min(1.0, double(n) / double(gate)) : 1.0;
    return std::clamp(lerp(note.brightness, note.brightnessEnd, t), 0.0, 1.0);
}

// Smooth saturation, unity slope at 0, limits to +-1.
double saturate(double x) { return x / (1.0 + std::fabs(x)); }

double randomPhase(Rng& rng) { return 0.5 * (nextNoise(rng) + 1.0); }

void put(std::vector<float>& out, double left, double right) {
    out.push_back(float(left));
    out.push_back(float(right));
}

// The loop every melodic voice shares: opens the gate, asks `sample` for
// (left, right) of sample n given the envelope level, and stops as soon as
// the released envelope reaches zero.
template <typename SampleFn>
void runNote(const NoteEvent& note, const Envelope& env, std::vector<float>& out, SampleFn sample) {
    const NoteSpan span = spanOf(note);
    out.clear();  // keeps its capacity from the previous note
    EnvelopeState state = startEnvelope(env, Rate);
    for (std::size_t n = 0; n < span.limit; ++n) {
        if (n == span.gate) releaseEnvelope(state);
        const double level = nextEnvelope(state) * note.velocity;
        if (state.stage == EnvelopeStage::Done && level == 0.0) break;
        double l = 0.0;
        double r = 0.0;
        sample(n, span.gate, level, l, r);
        put(out, l, r);
    }
}

void renderBass(const NoteEvent& note, Rng& rng, std::vector<float>& out) {
    const double hz = noteHertz(note.note);
    Oscillator saw;
    Oscillator sub;
    saw.phase = randomPhase(rng);
    setFrequency(saw, hz, Rate);
    setFrequency(sub, hz * 0.5, Rate);
    SvfFilter filter;
    const double sweepStep = std::exp(-1.0 / (0.09 * Rate));
    double sweep = 1.0;
    const Envelope env{0.004, 0.25, 0.8, 0.03};
    runNote(note, env, out, [&](std::size_t n, std::size_t gate, double level, double& l, double& r) {
        if (n % ControlInterval == 0) {
            const double b = brightnessAt(note, n, gate);
            setSvf(filter, 110.0 + (150.0 + 1600.0 * b) * sweep, 1.1, Rate);
        }
        sweep *= sweepStep;
        const double raw = 0.55 * nextSaw(saw) + 0.6 * nextTriangle(sub);
        const double y = processSvf(filter, raw).low * level;
        l = y;
        r = y;
    });
}

void renderAcid(const NoteEvent& note, Rng& rng, std::vector<float>& out) {
    Oscillator saw;
    saw.phase = randomPhase(rng);
    setFrequency(saw, noteHertz(note.note), Rate);
    SvfFilter filter;
    const double sweepStep = std::exp(-1.0 / (0.11 * Rate));
    double sweep = 1.0;
    const Envelope env{0.003, 0.3, 0.65, 0.025};
    runNote(note, env, out, [&](std::size_t n, std::size_t gate, double level, double& l, double& r) {
        if (n % ControlInterval == 0) {
            const double b = brightnessAt(note, n, gate);
            setSvf(filter, 160.0 + (250.0 + 3200.0 * b) * sweep, 5.5, Rate);
        }
        sweep *= sweepStep;
        const double y = saturate(1.8 * processSvf(filter, nextSaw(saw)).low) * level;
        l = y;
        r = y;
    });
}

void renderPad(const NoteEvent& note, Rng& rng, std::vector<float>& out) {
    const double hz = noteHertz(note.note);
    constexpr double DetuneCents = 9.0;
    Oscillator low;
    Oscillator mid;
    Oscillator high;
    low.phase = randomPhase(rng);
    mid.phase = randomPhase(rng);
    high.phase = randomPhase(rng);
    setFrequency(low, hz * std::pow(2.0, -DetuneCents / 1200.0), Rate);
    setFrequency(mid, hz, Rate);
    setFrequency(high, hz * std::pow(2.0, DetuneCents / 1200.0), Rate);
    SvfFilter left;
    SvfFilter right;
    const Envelope env{0.45, 1.2, 0.85, 0.7};
    runNote(note, env, out, [&](std::size_t n, std::size_t gate, double level, double& l, double& r) {
        if (n % ControlInterval == 0) {
            const double b = brightnessAt(note, n, gate);
            const double cutoff = 180.0 * std::pow(2.0, 4.5 * b);  // 180 Hz .. 4 kHz
            setSvf(left, cutoff, 0.9, Rate);
            setSvf(right, cutoff, 0.9, Rate);
        }
        const double c = 0.6 * nextSaw(mid);
        l = processSvf(left, nextSaw(low) + c).low * level * 0.6;
        r = processSvf(right, nextSaw(high) + c).low * level * 0.6;
    });
}

void renderLead(const NoteEvent& note, Rng& rng, std::vector<float>& out) {
    const double hz = noteHertz(note.note);
    Oscillator a;
    Oscillator b;
    Oscillator pulse;
    a.phase = randomPhase(rng);
    b.phase = randomPhase(rng);
    pulse.phase = randomPhase(rng);
    SvfFilter filter;
    const double sweepStep = std::exp(-1.0 / (0.25 * Rate));
    double sweep = 1.0;
    const Envelope env{0.008, 0.4, 0.7, 0.15};
    runNote(note, env, out, [&](std::size_t n, std::size_t gate, double level, double& l, double& r) {
        if (n % ControlInterval == 0) {
            // Vibrato fades in over the first half second of a held note.
            const double t = double(n) / Rate;
            const double depth = 0.15 * std::min(1.0, std::max(0.0, (t - 0.15) / 0.35));
            const double bend = std::pow(2.0, depth * std::sin(2.0 * Pi * 5.3 * t) / 12.0);
            setFrequency(a, hz * bend, Rate);
            setFrequency(b, hz * bend * 1.0042, Rate);  // +7 cents
            setFrequency(pulse, hz * bend * 0.5, Rate);
            const double bright = brightnessAt(note, n, gate);
            setSvf(filter, 900.0 + (1500.0 + 4500.0 * bright) * (0.35 + 0.65 * sweep), 1.4, Rate);
        }
        sweep *= sweepStep;
        const double raw = 0.45 * nextSaw(a) + 0.45 * nextSaw(b) + 0.3 * nextPulse(pulse, 0.35);
        const double y = processSvf(filter, raw).low * level;
        l = y;
        r = y;
    });
}

void renderPluck(const NoteEvent& note, Rng& rng, std::vector<float>& out) {
    const double hz = noteHertz(note.note);
    Oscillator pulse;
    Oscillator saw;
    pulse.phase = randomPhase(rng);
    saw.phase = randomPhase(rng);
    setFrequency(pulse, hz, Rate);
    setFrequency(saw, hz * 1.003, Rate);
    SvfFilter filter;
    const double sweepStep = std::exp(-1.0 / (0.07 * Rate));
    double sweep = 1.0;
    const Envelope env{0.002, 0.28, 0.0, 0.06};
    runNote(note, env, out, [&](std::size_t n, std::size_t gate, double level, double& l, double& r) {
        if (n % ControlInterval == 0) {
            const double b = brightnessAt(note, n, gate);
            setSvf(filter, 250.0 + (700.0 + 6500.0 * b) * sweep, 2.0, Rate);
        }
        sweep *= sweepStep;
        const double raw = 0.6 * nextPulse(pulse, 0.3) + 0.4 * nextSaw(saw);
        const double y = processSvf(filter, raw).low * level;
        l = y;
        r = y;
    });
}

// Partials of the bell: frequency ratio, level and decay time in seconds.
struct Partial {
    double ratio;
    double level;
    double decay;
};
constexpr Partial BellPartials[] = {
    {1.0, 1.0, 2.2}, {2.0, 0.45, 1.4}, {3.01, 0.25, 0.9}, {4.16, 0.22, 0.6}, {5.43, 0.12, 0.4},
};

void renderBell(const NoteEvent& note, Rng& rng, std::vector<float>& out) {
    const double hz = noteHertz(note.note);
    constexpr std::size_t Count = sizeof(BellPartials) / sizeof(BellPartials[0]);
    // Each partial is a fixed-frequency phasor (cosine, sine) turned by a
    // constant rotation every sample: exact enough for a few seconds and far
    // cheaper than a sine per partial per sample.
    double re[Count];
    double im[Count];
    double turnRe[Count];
    double turnIm[Count];
    double gain[Count];
    double fall[Count];
    for (std::size_t i = 0; i < Count; ++i) {
        const double f = hz * BellPartials[i].ratio;
        const double start = randomPhase(rng);
        re[i] = sineOfCycle(start + 0.25);
        im[i] = sineOfCycle(start);
        turnRe[i] = sineOfCycle(f / Rate + 0.25);
        turnIm[i] = sineOfCycle(f / Rate);
        // Partials above the band are left out rather than clamped out of tune.
        gain[i] = f < 0.45 * Rate ? BellPartials[i].level * 0.5 : 0.0;
        fall[i] = std::exp(-1.0 / (BellPartials[i].decay * Rate));
    }
    const Envelope env{0.003, 10.0, 1.0, 0.5};
    runNote(note, env, out, [&](std::size_t, std::size_t, double level, double& l, double& r) {
        double y = 0.0;
        for (std::size_t i = 0; i < Count; ++i) {
            const double nr = re[i] * turnRe[i] - im[i] * turnIm[i];
            const double ni = im[i] * turnRe[i] + re[i] * turnIm[i];
            re[i] = nr;
            im[i] = ni;
            y += ni * gain[i];
            gain[i] *= fall[i];
        }
        y *= level;
        l = y;
        r = y;
    });
}

}  // namespace

NoteEvent sanitized(const NoteEvent& in) {
    // A value that is not a number would poison every sample after it.
    auto unit = [](double v, double fallback) {
        return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : fallback;
    };
    NoteEvent note = in;
    note.velocity = unit(in.velocity, 0.0);
    note.brightness = unit(in.brightness, 0.5);
    note.brightnessEnd = unit(in.brightnessEnd, note.brightness);
    note.note = std::clamp(in.note, 0, 127);
    return note;
}

void renderVoice(const NoteEvent& event, std::uint64_t seed, std::vector<float>& out) {
    const NoteEvent note = sanitized(event);
    Rng rng = seedRng(seed);
    switch (note.voice) {
        case Voice::Bass: renderBass(note, rng, out); return;
        case Voice::Acid: renderAcid(note, rng, out); return;
        case Voice::Pad: renderPad(note, rng, out); return;
        case Voice::Lead: renderLead(note, rng, out); return;
        case Voice::Pluck: renderPluck(note, rng, out); return;
        case Voice::Bell: renderBell(note, rng, out); return;
        default: renderDrum(note, seed, out); return;
    }
}

}  // namespace music
