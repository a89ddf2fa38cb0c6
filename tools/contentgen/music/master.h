// master.h - mastering of the finished mix: DC removal, gain, peak limit.
//
// A 20 Hz highpass takes out DC and subsonic rumble, a fixed gain sets the
// loudness (chosen by measurement so the piece sits near -14 LUFS), and a
// look-ahead limiter holds every sample under the ceiling with gain ramps
// instead of clipping. The piece's first and last few milliseconds are faded
// so the file starts and ends at silence. Each output frame depends only
// on the frames before it and LimiterLookahead frames after it.
#pragma once

#include <cstddef>
#include <vector>

namespace music {

constexpr double MasterGain = 0.6;            // linear, applied after the highpass
constexpr double CeilingDbfs = -2.0;          // leaves room for the encoder's overshoot
constexpr std::size_t LimiterLookahead = 96;  // frames, about 2 ms

// Masters interleaved stereo in place. `pieceFrames` is the length of the
// whole piece (the final fade is placed against it, even when `mix` holds
// only the first part).
void masterMix(std::vector<float>& mix, std::size_t pieceFrames);

}  // namespace music
