// mixer.cpp - note rendering into buses, ducking, echo and room.
#include "music/mixer.h"

#include <algorithm>
#include <cmath>

#include "music/delay.h"
#include "music/reverb.h"
#include "music/voices.h"

namespace music {

namespace {

constexpr double Pi = 3.14159265358979323846;

// Level of each voice in the mix, in the order of the Voice enum.
double voiceLevel(Voice v) {
    switch (v) {
        case Voice::Bass: return 0.55;
        case Voice::Acid: return 0.32;
        case Voice::Pad: return 0.16;
        case Voice::Lead: return 0.26;
        case Voice::Pluck: return 0.16;
        case Voice::Bell: return 0.2;
        case Voice::Kick: return 0.85;
        case Voice::Snare: return 0.42;
        case Voice::ClosedHat: return 0.22;
        case Voice::OpenHat: return 0.16;
        case Voice::Crash: return 0.2;
        case Voice::Riser: return 0.18;
    }
    return 0.0;
}

bool ducked(Voice v) { return v == Voice::Bass || v == Voice::Acid || v == Voice::Pad || v == Voice::Pluck; }

// True when the note starts inside the first `frames` frames; false for
// negative, infinite or NaN starts too.
bool startsWithin(const NoteEvent& e, std::size_t frames) {
    return e.startBeat >= 0.0 && e.startBeat * SamplesPerBeat < double(frames);
}

constexpr double DuckDepth = 0.35;    // gain taken away at the kick's peak
constexpr double DuckAttack = 0.004;  // seconds to full depth (a ramp, not a step)
constexpr double DuckRelease = 0.16;  // seconds, time constant of the recovery

// Ducking gain over the whole mix: 1 where no kick is near.
std::vector<float> duckCurve(const Score& score, std::size_t frames) {
    std::vector<float> depth(frames, 0.0f);
    const auto attack = std::size_t(DuckAttack * SampleRate);
    const auto release = std::size_t(6.0 * DuckRelease * SampleRate);
    // The recovery is shifted down by its final value so it lands on zero.
    const double floor = std::exp(-double(release) / (DuckRelease * SampleRate));
    for (const NoteEvent& e : score.events) {
        if (e.voice != Voice::Kick || !startsWithin(e, frames)) continue;
        const auto start = std::size_t(std::llround(e.startBeat * SamplesPerBeat));
        const double peak = std::isfinite(e.velocity) ? DuckDepth * std::clamp(e.velocity, 0.0, 1.0) : 0.0;
        for (std::size_t n = 0; n < attack + release && start + n < frames; ++n) {
            double d = 1.0;
            if (n < attack) {
                d = double(n) / double(attack);
            } else {
                const double fall = std::exp(-double(n - attack) / (DuckRelease * SampleRate));
                d = (fall - floor) / (1.0 - floor);
            }
            float& slot = depth[start + n];
            slot = std::max(slot, float(d * peak));
        }
    }
    for (float& d : depth) d = float(1.0 - double(d));
    return depth;
}

}  // namespace

std::vector<float> mixScore(const Score& score, std::size_t frames) {
    const std::vector<float> duck = duckCurve(score, frames);
    std::vector<float> dry(2 * frames, 0.0f);
    std::vector<float> echo(2 * frames, 0.0f);  // the echo's send, later its output
    std::vector<float> room(2 * frames, 0.0f);  // the room's send
    std::vector<float> note;
    for (std::size_t index = 0; index < score.events.size(); ++index) {
        const NoteEvent& e = score.events[index];
        if (!startsWithin(e, frames)) continue;
        const auto start = std::size_t(std::llround(e.startBeat * SamplesPerBeat));
        renderVoice(e, index * 7919u + 17u, note);
        const double level = voiceLevel(e.voice);
        const double pan = std::isfinite(e.pan) ? std::clamp(e.pan, -1.0, 1.0) : 0.0;
        const double angle = (pan + 1.0) * 0.25 * Pi;
        const double gl = std::cos(angle) * std::sqrt(2.0) * level;  // unity at the centre
        const double gr = std::sin(angle) * std::sqrt(2.0) * level;
        const double echoSend = std::isfinite(e.delaySend) ? std::clamp(e.delaySend, 0.0, 1.0) : 0.0;
        const double roomSend = std::isfinite(e.reverbSend) ? std::clamp(e.reverbSend, 0.0, 1.0) : 0.0;
        const bool duckIt = ducked(e.voice);
        const std::size_t count = std::min(note.size() / 2, frames - start);
        for (std::size_t n = 0; n < count; ++n) {
            const std::size_t at = 2 * (start + n);
            const double l = double(note[2 * n]) * gl;
            const double r = double(note[2 * n + 1]) * gr;
            const double g = duckIt ? double(duck[start + n]) : 1.0;
            dry[at] = float(double(dry[at]) + l * g);
            dry[at + 1] = float(double(dry[at + 1]) + r * g);
            if (echoSend > 0.0) {
                echo[at] = float(double(echo[at]) + l * echoSend);
                echo[at + 1] = float(double(echo[at + 1]) + r * echoSend);
            }
            if (roomSend > 0.0) {
                room[at] = float(double(room[at]) + l * roomSend);
                room[at + 1] = float(double(room[at + 1]) + r * roomSend);
            }
        }
    }

    // The echo: three sixteenths, repeats darkening; its output also goes
    // into the room so the repeats sit in the same space.
    PingPongDelay delay = makePingPongDelay(std::size_t(3 * SamplesPerBeat / 4), 0.42, 3500.0, SampleRate);
    processDelayInPlace(delay, echo);
    for (std::size_t i = 0; i < echo.size(); ++i) {
        dry[i] = float(double(dry[i]) + 0.8 * double(echo[i]));
        room[i] = float(double(room[i]) + 0.3 * double(echo[i]));
    }
    echo.clear();
    echo.shrink_to_fit();

    Reverb reverb = makeReverb(0.8, 0.35, SampleRate);
    reverb.wet = 0.9;
    processReverb(reverb, room, dry);
    return dry;
}

}  // namespace music
