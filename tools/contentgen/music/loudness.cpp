// loudness.cpp - BS.1770 integrated loudness and plain level meters.
#include "music/loudness.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace music {

namespace {

constexpr double Pi = 3.14159265358979323846;

// Second-order section with coefficients already divided by a0. z1 and z2 carry over between
// samples, so each channel needs its own instance of each stage.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0.0;
    double z2 = 0.0;
};

// Transposed direct form II: z1 takes the old z2, so it has to be updated before z2 is
// overwritten.
double run(Biquad& f, double x) {
    const double y = f.b0 * x + f.z1;
    f.z1 = f.b1 * x - f.a1 * y + f.z2;
    f.z2 = f.b2 * x - f.a2 * y;
    return y;
}

// The two K-weighting stages, derived for any rate from their analogue
// definitions (shelf: +4 dB above about 1.7 kHz; highpass near 38 Hz).
Biquad shelf(double rate) {
    const double f0 = 1681.974450955533;
    const double gainDb = 3.999843853973347;
    const double q = 0.7071752369554196;
    const double k = std::tan(Pi * f0 / rate);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    // At DC both coefficient sums come to 4 k^2 / a0, so lows pass at gain 1; at Nyquist the gain
    // is vh, about 1.585.
    return Biquad{(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                  2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Biquad highpass(double rate) {
    const double f0 = 38.13547087602444;
    const double q = 0.5003270373238773;
    const double k = std::tan(Pi * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    // The numerator sums to zero, so a constant input decays to nothing.
    return Biquad{1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

// A mean square of 1 gives -0.691, and 0.1 gives -10.691.
double blockLoudness(double meanSquare) { return -0.691 + 10.0 * std::log10(meanSquare); }

}  // namespace

double integratedLoudness(const std::vector<float>& stereo, double sampleRate) {
    const std::size_t frames = stereo.size() / 2;
    // At 48000 Hz a hop is 4800 frames and a block 19200. A rate too low for one frame per hop is
    // rejected below, before hop is used as a divisor.
    const auto hop = std::size_t(0.1 * sampleRate);
    const std::size_t block = 4 * hop;
    const double silence = -std::numeric_limits<double>::infinity();
    if (hop == 0 || frames < block) return silence;

    // K-weighted energy per 100 ms hop, both channels summed.
    Biquad shelfL = shelf(sampleRate), shelfR = shelf(sampleRate);
    Biquad highL = highpass(sampleRate), highR = highpass(sampleRate);
    // The division drops a trailing partial hop, so those frames do not count.
    std::vector<double> hopEnergy(frames / hop, 0.0);
    for (std::size_t n = 0; n < hopEnergy.size() * hop; ++n) {
        const double l = run(highL, run(shelfL, double(stereo[2 * n])));
        const double r = run(highR, run(shelfR, double(stereo[2 * n + 1])));
        hopEnergy[n / hop] += l * l + r * r;
    }
    std::vector<double> blocks;
    // Blocks advance by one hop and share three with their neighbour: 10 hops give 7 blocks.
    for (std::size_t h = 0; h + 4 <= hopEnergy.size(); ++h) {
        const double energy = hopEnergy[h] + hopEnergy[h + 1] + hopEnergy[h + 2] + hopEnergy[h + 3];
        blocks.push_back(energy / double(block));
    }

    // Averages the energies of the blocks above the gate, not their decibel values. It returns 0
    // when no block passes, which both callers turn into silence.
    auto gatedMean = [&](double gate) {
        double sum = 0.0;
        std::size_t count = 0;
        for (double z : blocks) {
            if (z > 0.0 && blockLoudness(z) > gate) {
                sum += z;
                ++count;
            }
        }
        return count > 0 ? sum / double(count) : 0.0;
    };
    const double absolute = gatedMean(-70.0);
    if (!(absolute > 0.0)) return silence;
    // The second gate follows from the first mean: if that is -20, blocks must exceed -30 to
    // count.
    const double relative = gatedMean(blockLoudness(absolute) - 10.0);
    return relative > 0.0 ? blockLoudness(relative) : silence;
}

Levels measureLevels(const std::vector<float>& stereo, std::size_t first, std::size_t last) {
    Levels m;
    const std::size_t frames = stereo.size() / 2;
    last = std::min(last, frames);
    // Also covers empty input; returning the zeroed Levels here keeps the unsigned last - first
    // from wrapping and count from being zero.
    if (first >= last) return m;
    double sumSquares = 0.0;
    double sumLeft = 0.0;
    double sumRight = 0.0;
    for (std::size_t n = first; n < last; ++n) {
        const double l = stereo[2 * n];
        const double r = stereo[2 * n + 1];
        m.peak = std::max({m.peak, std::fabs(l), std::fabs(r)});
        sumSquares += l * l + r * r;
        sumLeft += l;
        sumRight += r;
    }
    const double count = double(last - first);
    // Each frame adds two squares, hence 2 * count; the DC means are per channel and divide by
    // count alone.
    m.rms = std::sqrt(sumSquares / (2.0 * count));
    m.dcLeft = sumLeft / count;
    m.dcRight = sumRight / count;
    return m;
}

// Amplitude scale: 0.5 gives about -6.02. Negative and NaN inputs also return -inf.
double toDb(double linear) {
    return linear > 0.0 ? 20.0 * std::log10(linear) : -std::numeric_limits<double>::infinity();
}

}  // namespace music
