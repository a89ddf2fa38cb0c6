// envelope.cpp - ADSR stepping; see envelope.h for the shape.
#include "music/envelope.h"

#include <cmath>

namespace music {

namespace {

// The release aims this far below zero so it crosses zero at a finite time
// with a nonzero slope that is still tiny at typical levels.
constexpr double ReleaseUndershoot = 0.02;

double glideCoeff(double seconds, double sampleRate) {
    const double samples = seconds * sampleRate;
    if (!(samples > 1.0)) return 1.0;  // instant
    return 1.0 - std::exp(-1.0 / samples);
}

}  // namespace

EnvelopeState startEnvelope(const Envelope& env, double sampleRate) {
    EnvelopeState s;
    double attackSamples = env.attack * sampleRate;
    if (!(attackSamples >= 1.0)) attackSamples = 1.0;
    s.attackStep = 1.0 / attackSamples;
    s.decayCoeff = glideCoeff(env.decay, sampleRate);
    s.releaseCoeff = glideCoeff(env.release, sampleRate);
    s.sustain = env.sustain < 0.0 ? 0.0 : (env.sustain > 1.0 ? 1.0 : env.sustain);
    return s;
}

void releaseEnvelope(EnvelopeState& state) {
    if (state.stage != EnvelopeStage::Done) state.stage = EnvelopeStage::Release;
}

double nextEnvelope(EnvelopeState& s) {
    const double out = s.level;
    switch (s.stage) {
        case EnvelopeStage::Attack:
            s.level += s.attackStep;
            if (s.level >= 1.0) {
                s.level = 1.0;
                s.stage = EnvelopeStage::Decay;
            }
            break;
        case EnvelopeStage::Decay: s.level += (s.sustain - s.level) * s.decayCoeff; break;
        case EnvelopeStage::Release:
            s.level += (-ReleaseUndershoot - s.level) * s.releaseCoeff;
            if (s.level <= 0.0) {
                s.level = 0.0;
                s.stage = EnvelopeStage::Done;
            }
            break;
        case EnvelopeStage::Done: break;
    }
    return out;
}

}  // namespace music
