// reverb.h - a small stereo room: parallel damped combs into series allpasses.
//
// The classic Schroeder/Moorer layout: eight lowpass-feedback comb filters
// per side summed, then four allpass diffusers; the right side uses slightly
// longer delays so the two sides decorrelate into width. Works on
// interleaved stereo float buffers. No dependencies.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace music {

struct CombFilter {
    std::vector<double> line;  // delay line
    std::size_t position = 0;  // read/write slot
    double store = 0.0;        // damping lowpass state
};

struct AllpassFilter {
    std::vector<double> line;
    std::size_t position = 0;
};

struct Reverb {
    std::array<CombFilter, 8> combLeft;
    std::array<CombFilter, 8> combRight;
    std::array<AllpassFilter, 4> allpassLeft;
    std::array<AllpassFilter, 4> allpassRight;
    double feedback = 0.84;  // comb feedback: longer tail as it nears 1 (kept below 0.98)
    double damping = 0.25;   // 0..1, high-frequency loss per pass
    double wet = 1.0;        // output gain
};

// roomSize 0..1 maps to the comb feedback; damping 0..1.
Reverb makeReverb(double roomSize, double damping, double sampleRate);

// Adds the reverberated `send` (interleaved stereo) into `out`.
void processReverb(Reverb& r, const std::vector<float>& send, std::vector<float>& out);

}  // namespace music
