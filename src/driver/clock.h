// clock.h - the demo clock and the music.
//
// The demo is timed by one clock: milliseconds since the music started, in
// tenths of a second, sampled once per frame from the millisecond timer (not
// from the audio position, so the picture keeps its pace if audio stalls).
// The music goes through the audio library's calls (platform.h); its
// failures are given back as failure records ("BASS ERROR" boxes), which
// end the show: the entry ends the process after them.
// Depends on the platform layer, failure/failure.h, driver/segments.h and the
// display window (the foreground window).
#pragma once

#include "driver/segments.h"
#include "failure/failure.h"

#include <cstdint>

namespace driver {

struct DemoClockState {
  float time = 0.0f;       // demo time, tenths of a second since the music started
  uint32_t startMs = 0;    // millisecond timer right after playback started
  int32_t leftLevel = 0;   // left level of the music, 0 .. 32768 (low word of the sample)
  int32_t rightLevel = 0;  // right level (high word of the sample)
};

extern DemoClockState& DemoClock;  // the clock of the run (run_state.h)
extern uint32_t musicStream;       // the music's stream handle, 0 until created

constexpr char MusicPath[] = "data\\matrix2.voc";  // relative to the current directory
constexpr int MusicFrequency = 44100;              // Hz
constexpr int DefaultOutputDevice = -1;

constexpr double TenthsPerMillisecond = 0.01;  // the clock's unit: elapsed ms x 0.01

// The box of a wrong audio library version, shown by the entry.
constexpr char AudioVersionText[] = "BASS version 0.7 was not loaded";
constexpr char AudioVersionCaption[] = "Incorrect BASS.DLL";

// Starts the music and the clock; kind None when the music plays and the
// clock runs from 0. An audio failure goes to the log (its "BASS ERROR" box
// shown when the log shows) and the library is freed; a wrong library
// version is only given back, with the box the entry shows for it. Every
// failure ends the show (endsShow); the process goes on to the caller.
display::Failure startMusic(display::FailureLog& log);

// Reads the timer and the music's level into DemoClock; once per frame.
void sampleClock();

// Sets the volume for the current time in a fade that started at
// segmentStart (tenths), by fadeVolume (segments.h). True once it is below 0.
bool stepMusicFade(int32_t segmentStart);

// Frees the stream and the audio library. The volume is not set back.
void stopMusic();

}  // namespace driver
