// envelope.h - attack/decay/sustain/release amplitude envelopes.
//
// The attack is a straight ramp (a few milliseconds at least, so notes never
// start with a step), decay is an exponential glide to the sustain level,
// and the release glides towards a target a little below zero and stops at
// exactly zero: it ends in finite time without a step, so notes never end
// with a click either. Stepped one sample at a time; no dependencies.
#pragma once

namespace music {

struct Envelope {
    double attack = 0.005;  // seconds from 0 to 1, at least one sample
    double decay = 0.2;     // seconds, time constant of the fall to sustain
    double sustain = 0.7;   // level held while the gate is open, 0..1
    double release = 0.1;   // seconds, time constant of the fall to silence
};

enum class EnvelopeStage { Attack, Decay, Release, Done };

struct EnvelopeState {
    EnvelopeStage stage = EnvelopeStage::Attack;
    double level = 0.0;         // current output, 0..1
    double attackStep = 0.0;    // level added per attack sample
    double decayCoeff = 0.0;    // per-sample glide factor towards sustain
    double releaseCoeff = 0.0;  // per-sample glide factor towards the release target
    double sustain = 0.0;       // copy of the envelope's sustain level
};

EnvelopeState startEnvelope(const Envelope& env, double sampleRate);

// Closes the gate: from the current level the envelope releases to zero.
void releaseEnvelope(EnvelopeState& state);

// Returns this sample's level and steps the envelope.
double nextEnvelope(EnvelopeState& state);

}  // namespace music
