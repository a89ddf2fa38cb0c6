// filter.h - resonant state-variable filter and a one-pole smoother.
//
// The state-variable filter is the trapezoidal (topology-preserving) form:
// stable at any cutoff below Nyquist and under fast modulation, with
// lowpass, bandpass and highpass taken from one update. Setting the cutoff
// costs a tan(), so voices retune it every few dozen samples, not every
// sample. No dependencies beyond <cmath>.
#pragma once

namespace music {

struct SvfFilter {
    double g = 0.0;   // tan(pi * cutoff / sampleRate)
    double k = 2.0;   // damping, 1 / Q; 2 = no resonance, near 0 = self-oscillating
    double a1 = 0.0;  // derived coefficients
    double a2 = 0.0;
    double a3 = 0.0;
    double ic1eq = 0.0;  // integrator states
    double ic2eq = 0.0;
};

struct SvfOutput {
    double low;
    double band;
    double high;
};

// Cutoff in Hz (clamped to 10 Hz .. 0.45 x sample rate), q >= 0.5.
void setSvf(SvfFilter& f, double cutoffHertz, double q, double sampleRate);
SvfOutput processSvf(SvfFilter& f, double input);

// One-pole lowpass: y += (x - y) * coeff. Used for smoothing and damping.
struct OnePole {
    double coeff = 1.0;  // 0..1, 1 = no filtering
    double state = 0.0;  // last output
};

void setOnePole(OnePole& f, double cutoffHertz, double sampleRate);
double processOnePole(OnePole& f, double input);

}  // namespace music
