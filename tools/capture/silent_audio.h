// silent_audio.h - an audio backend that plays nothing and remembers what the
// demo asked of it: which music file it streams and every output volume it
// set, with the demo time (ms) of the frame that set it.
//
// It answers as the expected library version (0x70000), starts, and makes a
// stream when the music file can be opened (so a missing file still ends
// start-up with "Can't play stream", as in the live program). Levels are 0.
// Not here: shaping the music by the volumes (music_track.h).
// Depends on platform::setAudioBackend and the step timer for the time.
#pragma once

#include "playback/step_timer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace capture {

struct VolumeChange {
  int64_t atMs = 0;  // drawing time of the frame that set it, ms of demo time
  int volume = 100;  // 0 .. 100, as passed
};

struct SilentAudio {
  // `timer` gives the time of each volume change; it must outlive this.
  explicit SilentAudio(const playback::StepTimer& timer);
  ~SilentAudio();
  SilentAudio(const SilentAudio&) = delete;
  SilentAudio& operator=(const SilentAudio&) = delete;

  const std::string& musicPath() const;             // the file the stream was made from
  const std::vector<VolumeChange>& volumes() const; // in the order they were set
};

}  // namespace capture
