// clock.h - the demo clock and the music.
//
// The demo is timed by one clock: milliseconds since the music started, in
// tenths of a second, sampled once per frame from the millisecond timer (not
// from the audio position, so the picture keeps its pace if audio stalls).
// The music goes through the audio library's calls (platform.h); its
// failures are shown in "BASS ERROR" boxes and end the process, or are
// given back as a failure record to a caller that asks.
// Depends on the platform layer, display/failure.h and the display window (for the title).
#pragma once

#include "display/failure.h"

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

// The closing fade: the volume falls from FullVolume by FadePerTenth each
// tenth of a second of demo time, so it runs out after FadeTenths.
constexpr double FullVolume = 100.0;
constexpr double FadePerTenth = 0.3;  // 3 volume points a second
constexpr double FadeTenths = FullVolume / FadePerTenth;

// False only when the audio library is not the expected version (nothing
// shown). Other failures end the process through reportAudioError. True
// when the music plays and the clock runs from 0.
bool startMusic();

// The same start, its failure given back instead of ending the process (kind
// None when the music plays): an audio failure goes to the log (its "BASS
// ERROR" box shown when the log shows) and the library is freed; a wrong
// library version is only given back, with the box the entry shows for it.
display::Failure startMusic(display::FailureLog& log);

// Reads the timer and the music's level into DemoClock; once per frame.
void sampleClock();

// Sets the volume for the current time in a fade that started at
// segmentStart (tenths): 100 falling by 3 a second. True once it is below 0.
bool stepMusicFade(int32_t segmentStart);

// Frees the stream and the audio library. The volume is not set back.
void stopMusic();

// Shows text in a "BASS ERROR" box, frees the audio library and ends the
// process with code 1.
[[noreturn]] void reportAudioError(const char* text);

// Diagnostics, not part of the demo sequence: the time in a box, or time,
// levels and an extra value in the window title.
void showClockMessage();
void showClockInTitle(float extra);

}  // namespace driver
