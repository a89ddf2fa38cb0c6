// audio_device.h - the one thing a system supplies for sound: an output that
// plays 16-bit stereo blocks at a frequency and says how far it has played.
//
// The audio library (audio/audio_library.cpp) decodes, measures, scales and
// keeps the books on every system; a device only takes its blocks. SDL2's
// audio device (sdl/sdl_audio.cpp), Windows' waveOut (win32/win32_audio.cpp),
// the web's Web Audio (web/web_audio.cpp): each system gives its own, as
// port.h lists; the silent output (audio/silent_audio_device.cpp) has no
// device at all and counts its frames by a clock the caller names. For the
// system folders and the audio library only.
// Depends on nothing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// The blocks' shape: what every output takes and the music stream makes.
constexpr int MusicChannels = 2;           // blocks are always stereo, left first
constexpr size_t MusicBlockFrames = 2048;  // frames an output is given at a time (~46 ms at 44100 Hz)

// Blocks an output holds at once, queued and playing: 8 of 2048 frames are
// ~370 ms at 44100 Hz, room for a feeding thread held up on a busy machine
// (or, in the web build, for a long frame of the page's).
// The position and level come from what has played, so a deeper queue
// delays only the volume's steps and the making up for a dry spell.
constexpr size_t DeviceBlocks = 8;

// Every call but open is made only while the device is open, and never two
// at once (the library holds its lock around each).
struct AudioDevice {
  // Opens the output for interleaved 16-bit stereo (left first) at
  // `frequency` Hz, playing (not paused), with nothing queued and its played
  // count at 0. False when there is no output to open.
  bool (*open)(uint32_t frequency);
  // Blocks it can take now, 0 .. DeviceBlocks.
  size_t (*room)();
  // Takes one block of `frames` frames (at most the library's block size);
  // the samples are copied. False when it cannot (no room, a device error).
  bool (*write)(const int16_t* samples, size_t frames);
  // Frames played since it opened or was last flushed.
  uint64_t (*played)();
  // Drops every block it holds, played or not; its played count starts at
  // 0 again. Paused or playing, as it was.
  void (*flush)();
  // Holds the output where it is, or lets it go on.
  void (*pause)(bool paused);
  // Stops and closes it.
  void (*close)();
  // True for an output that plays at its own rate, however the program is
  // doing: the library then feeds it (see feedBy) and keeps what is heard in
  // step with the timer. False for the silent output, whose count is the
  // caller's clock: nothing is heard, so the library gives it nothing and
  // keeps its books by the count alone.
  bool playsOnItsOwn;
  // How an output that plays on its own is fed. Null: from a thread of the
  // library's own (SDL2, waveOut). Otherwise the system has no threads to
  // give (the web build) and calls `step`, the library's feeding step,
  // itself, from this call until the output closes: only between the
  // program's own calls, never inside one, so the step runs alone. This
  // call only arranges that; it does not call `step`.
  void (*feedBy)(void (*step)());
};

// The system's output and its feeding thread's priority: port.h.

}  // namespace platform
