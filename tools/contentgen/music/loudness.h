// loudness.h - level measurements: integrated loudness, peak, RMS, DC.
//
// Integrated loudness follows ITU-R BS.1770: K-weighting (a high shelf and
// a highpass), mean square in 400 ms blocks overlapping by 75 %, an absolute
// gate at -70 LUFS and a relative gate 10 LU under the ungated mean. Used by
// the generator's report and by the tests. No dependencies.
#pragma once

#include <cstddef>
#include <vector>

namespace music {

// Integrated loudness in LUFS of interleaved stereo; -inf for silence or
// input shorter than one block.
double integratedLoudness(const std::vector<float>& stereo, double sampleRate);

struct Levels {
    double peak = 0.0;     // largest |sample|, linear
    double rms = 0.0;      // root mean square over both channels, linear
    double dcLeft = 0.0;   // mean of the left channel
    double dcRight = 0.0;  // mean of the right channel
};

// Levels of frames [first, last) of interleaved stereo (clamped to its length).
Levels measureLevels(const std::vector<float>& stereo, std::size_t first, std::size_t last);

double toDb(double linear);  // 20 log10, -inf for 0

}  // namespace music
