// oscillator.h - band-limited oscillators: sine, saw, pulse and triangle.
//
// Saw and pulse use PolyBLEP: a two-sample polynomial correction at each
// discontinuity that removes most of the aliasing a naive ramp would fold
// back into the audible band. The triangle is the leaky integral of the
// corrected square. Not here: envelopes, filters, stereo. No dependencies.
#pragma once

namespace music {

struct Oscillator {
    double phase = 0.0;        // position in the cycle, 0 <= phase < 1
    double increment = 0.0;    // cycles per sample, frequency / sample rate, below 0.5
    double integrator = -1.0;  // triangle state, -1..1; -1 matches phase 0
};

// Sets the frequency in Hz; values at or above Nyquist are clamped below it.
void setFrequency(Oscillator& osc, double hertz, double sampleRate);

// Each returns the current sample in -1..1 and advances the phase by one sample.
double nextSine(Oscillator& osc);
double nextSaw(Oscillator& osc);
double nextPulse(Oscillator& osc, double width);  // width: high fraction of the cycle, 0.05..0.95
double nextTriangle(Oscillator& osc);

// sin(2 pi phase) by polynomial, for any phase in cycles.
double sineOfCycle(double phase);

// Frequency of a MIDI note number (69 = A4 = 440 Hz), equal temperament.
double noteHertz(double midiNote);

}  // namespace music
