// filter.cpp - trapezoidal state-variable filter and one-pole lowpass.
#include "music/filter.h"

#include <cmath>

namespace music {

namespace {
constexpr double Pi = 3.14159265358979323846;
}

// Only the coefficients are written, so a voice can be retuned mid-note and its integrator states
// carry on without a jump.
void setSvf(SvfFilter& f, double cutoffHertz, double q, double sampleRate) {
    double fc = cutoffHertz;
    const double top = 0.45 * sampleRate;
    if (!(fc >= 10.0)) fc = 10.0;  // also catches NaN
    // At 48000 Hz the top is 21600 Hz, which keeps the tan() argument at 0.45 pi, short of the
    // pole at pi / 2.
    if (fc > top) fc = top;
    if (!(q >= 0.5)) q = 0.5;
    f.g = std::tan(Pi * fc / sampleRate);
    f.k = 1.0 / q;
    f.a1 = 1.0 / (1.0 + f.g * (f.g + f.k));
    f.a2 = f.g * f.a1;
    f.a3 = f.g * f.a2;
}

SvfOutput processSvf(SvfFilter& f, double input) {
    const double v3 = input - f.ic2eq;
    const double v1 = f.a1 * f.ic1eq + f.a2 * v3;
    const double v2 = f.ic2eq + f.a2 * f.ic1eq + f.a3 * v3;
    // Both states must be updated after v1 and v2, which are computed from the previous sample's
    // states.
    f.ic1eq = 2.0 * v1 - f.ic1eq;
    f.ic2eq = 2.0 * v2 - f.ic2eq;
    return SvfOutput{v2, v1, input - f.k * v1 - v2};
}

void setOnePole(OnePole& f, double cutoffHertz, double sampleRate) {
    // Zero, negative or NaN cutoff freezes the filter: processOnePole then keeps returning its old
    // state.
    if (!(cutoffHertz > 0.0)) {
        f.coeff = 0.0;
        return;
    }
    f.coeff = 1.0 - std::exp(-2.0 * Pi * cutoffHertz / sampleRate);
}

double processOnePole(OnePole& f, double input) {
    f.state += (input - f.state) * f.coeff;
    return f.state;
}

}  // namespace music
