// silent_audio.h - the one audio backend that plays nothing, for the tools:
// capture runs the show silent, preview falls back to it where the music
// cannot play. It remembers what the show asked of it: which music file it
// streams and every output volume it set, with the step timer's time (ms)
// of the frame that set it.
//
// It answers as the expected library version (0x70000) and starts. With the
// music file needed (capture), a stream is made only when the file can be
// opened, so a missing file still ends start-up with "Can't play stream", as
// in the live program; otherwise (preview without sound) a stream is made
// whatever the file. Levels are 0, positions unknown.
// Not here: shaping the music by the volumes (tools/capture/music_track.h);
// the recorder with scripted answers that tests use (platform/doubles).
// Depends on platform::setAudioBackend, the content file opening and the
// step timer for the time.
#pragma once

#include "playback/step_timer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace playback {

struct VolumeChange {
  int64_t atMs = 0;  // drawing time of the frame that set it, ms of demo time
  int volume = 100;  // 0 .. 100, as passed
};

// Installs itself while alive and puts the previous backend back on
// destruction. One at a time.
struct SilentAudio {
  // `timer` gives the time of each volume change (null: 0); it must outlive
  // this. `musicFileNeeded`: stream creation fails when the file cannot be
  // opened.
  explicit SilentAudio(const StepTimer* timer, bool musicFileNeeded = true);
  ~SilentAudio();
  SilentAudio(const SilentAudio&) = delete;
  SilentAudio& operator=(const SilentAudio&) = delete;

  const std::string& musicPath() const;              // the file the stream was made from, absolute
  const std::vector<VolumeChange>& volumes() const;  // in the order they were set
};

}  // namespace playback
