// silent_audio_device.h - the audio library's silent output: a device that
// plays nothing and counts as played the frames of the time a clock has run.
// For the library (audio_library.cpp) and its tests only.
// Depends on audio_device.h.
#pragma once

#include "platform/audio_device.h"

#include <cstdint>

namespace platform {

// The silent output (useSilentAudioOutput): no device; it counts as played
// the frames of the time its clock has run since it opened or was flushed,
// while not paused. `clock` as audio.h's AudioClock: milliseconds from
// any start; null reads the system's steady clock.
const AudioDevice& silentAudioDevice();
void setSilentAudioClock(int64_t (*clock)());

}  // namespace platform
