// silent_audio.h - the tools' music without sound: the audio library on
// the silent output (platform::useSilentAudioOutput), for capture, which
// runs the show silent on its step timer, and preview where the music
// cannot play. It remembers what the show asked of it: which music file it
// streams and every output volume it set, with the step timer's time (ms)
// of the frame that set it.
//
// The music is opened as on a sound output but not decoded past its
// headers; its level is 0 and its position counted by the step timer's
// last reading (capture) or the system's steady clock (no timer: preview).
// With the music file needed (capture) a stream is made only when the
// library plays the file, so music that does not play ends start-up with
// "Can't play stream", as in the live program; otherwise (preview without
// sound) a file the library cannot play is stood in for by nothing: a
// stream that plays nothing, its level 0 and its position unknown.
// Not here: shaping the music by the volumes (tools/capture/music_track.h);
// the recorder with scripted answers that tests use (platform/doubles).
// Depends on platform::setAudioBackend and the audio library, the content
// file opening and the step timer for the time.
#pragma once

#include "audio/audio.h"
#include "playback/step_timer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace playback {

struct VolumeChange {
  int64_t atMs = 0;  // drawing time of the frame that set it, ms of demo time
  int volume = 100;  // 0 .. 100, as passed
};

// Installs itself while alive and puts the previous backend and the
// system's sound output back on destruction. One at a time.
struct SilentAudio {
  // `timer` counts the music's frames and gives the time of each volume
  // change (null: the steady clock, and 0); it must outlive this.
  // `musicFileNeeded`: stream creation fails when the music does not play.
  explicit SilentAudio(const StepTimer* timer, bool musicFileNeeded = true);
  ~SilentAudio();
  SilentAudio(const SilentAudio&) = delete;
  SilentAudio& operator=(const SilentAudio&) = delete;

  const std::string& musicPath() const;              // the file the stream was made from, absolute
  const std::vector<VolumeChange>& volumes() const;  // in the order they were set
};

}  // namespace playback
