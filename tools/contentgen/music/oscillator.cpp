// oscillator.cpp - PolyBLEP saw and pulse, integrated triangle, sine.
#include "music/oscillator.h"

#include <cmath>

namespace music {

namespace {

constexpr double TwoPi = 6.283185307179586476925;

// The correction for a unit step at phase 0, spread over one sample either
// side of it; t is the phase, dt the increment.
double polyBlep(double t, double dt) {
    if (t < dt) {
        const double x = t / dt;
        return x + x - x * x - 1.0;
    }
    if (t > 1.0 - dt) {
        const double x = (t - 1.0) / dt;
        return x * x + x + x + 1.0;
    }
    return 0.0;
}

void advance(Oscillator& osc) {
    osc.phase += osc.increment;
    if (osc.phase >= 1.0) osc.phase -= 1.0;
}

}  // namespace

void setFrequency(Oscillator& osc, double hertz, double sampleRate) {
    double inc = hertz / sampleRate;
    if (!(inc > 0.0)) inc = 0.0;  // also catches NaN
    if (inc > 0.49) inc = 0.49;
    osc.increment = inc;
}

double sineOfCycle(double phase) {
    // Fold into a quarter wave, then an odd Taylor polynomial to x^11:
    // under 4e-8 from sin() across the cycle, and no libm in the hot loop.
    double t = phase - std::floor(phase);
    if (t > 0.5) t -= 1.0;
    if (t > 0.25) t = 0.5 - t;
    if (t < -0.25) t = -0.5 - t;
    const double x = TwoPi * t;
    const double x2 = x * x;
    return x * (1.0 + x2 * (-1.0 / 6.0 +
                            x2 * (1.0 / 120.0 +
                                  x2 * (-1.0 / 5040.0 + x2 * (1.0 / 362880.0 + x2 * (-1.0 / 39916800.0))))));
}

double nextSine(Oscillator& osc) {
    const double out = sineOfCycle(osc.phase);
    advance(osc);
    return out;
}

double nextSaw(Oscillator& osc) {
    const double out = 2.0 * osc.phase - 1.0 - polyBlep(osc.phase, osc.increment);
    advance(osc);
    return out;
}

double nextPulse(Oscillator& osc, double width) {
    if (width < 0.05) width = 0.05;
    if (width > 0.95) width = 0.95;
    const double dt = osc.increment;
    double out = osc.phase < width ? 1.0 : -1.0;
    out += polyBlep(osc.phase, dt);
    double falling = osc.phase - width;
    if (falling < 0.0) falling += 1.0;
    out -= polyBlep(falling, dt);
    advance(osc);
    return out;
}

double nextTriangle(Oscillator& osc) {
    const double dt = osc.increment;
    const double square = nextPulse(osc, 0.5);
    // Leaky integration of the square; the scale 4 dt gives a -1..1 ramp.
    osc.integrator = dt * 4.0 * square + (1.0 - dt * 0.5) * osc.integrator;
    return osc.integrator;
}

double noteHertz(double midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0); }

}  // namespace music
