// audio_mix.h - what the audio layer does to each mixed block: measure its
// peak per channel, then scale it by the output volume.
//
// A pure function over interleaved signed 16-bit samples, kept apart from
// the library's books so it can be checked on its own. The level is
// measured before the volume is applied: it describes the stream, not the
// loudspeaker.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// samples holds frames x channels values, channel 0 first in each frame.
// Returns the peak magnitude of channel 0 in the low word and of channel 1
// (channel 0 again for mono) in the high word, each 0 .. 32768. Then every
// sample becomes sample * volume / 100 (volume 0 .. 100, truncated toward 0).
uint32_t measureAndScale(int16_t* samples, size_t frames, int channels, int volume);

}  // namespace platform
