// clock.cpp - DemoClock, the music's start, fade and stop, audio errors.
#include "driver/clock.h"

#include "display/window.h"
#include "platform/platform.h"
#include "platform/text_file.h"

#include <cstdio>
#include <string>

namespace driver {

using namespace platform;

uint32_t musicStream = 0;

namespace {

constexpr int DiagnosticChars = 100;  // text of the diagnostics, terminator included

}  // namespace

bool startMusic() {
  if (audioGetVersion() != AudioInterfaceVersion) return false;
  // The GL window has just been brought to the front: it is the foreground window.
  if (!audioInit(DefaultOutputDevice, MusicFrequency, 0, display::DisplayWindow.window))
    reportAudioError("Can't initialize digital sound system");
  audioStart();
  // A failed creation gives handle 0, and shows up as a failed play.
  musicStream = audioStreamCreateFile(mapPath(MusicPath).c_str(), 0, 0, 0);
  if (!audioStreamPlay(musicStream, false, 0)) reportAudioError("Can't play stream");
  DemoClock.time = 0.0f;
  DemoClock.startMs = readMilliseconds();
  return true;
}

void sampleClock() {
  // Unsigned difference first: a wrap of the timer during the run does no harm.
  const int32_t elapsed = int32_t(uint32_t(readMilliseconds() - DemoClock.startMs));
  const uint32_t level = audioChannelGetLevel(musicStream);
  DemoClock.leftLevel = int32_t(level & 0xFFFFu);
  DemoClock.rightLevel = int32_t((level >> 16) & 0xFFFFu);
  DemoClock.time = float(double(elapsed) * TenthsPerMillisecond);
}

bool stepMusicFade(int32_t segmentStart) {
  const float volume =
      float(FullVolume - (double(DemoClock.time) - double(segmentStart)) * FadePerTenth);
  audioSetVolume(int(volume));  // truncated toward zero
  return volume < 0.0f;
}

void stopMusic() {
  audioStreamFree(musicStream);
  audioFree();
}

void reportAudioError(const char* text) {
  showMessageBox(text, "BASS ERROR", MB_OK);
  audioFree();
  endProcess(1);
}

void showClockMessage() {
  char text[DiagnosticChars];
  std::snprintf(text, sizeof text, "basstimer: %f", double(DemoClock.time));
  showMessageBox(text, "multimedia info", MB_OK | MB_ICONEXCLAMATION);
}

void showClockInTitle(float extra) {
  char text[DiagnosticChars];
  std::snprintf(text, sizeof text, "basstimer: %d left: %d right: %d extern: %f",
                int(DemoClock.time), DemoClock.leftLevel, DemoClock.rightLevel, double(extra));
  setWindowText(display::DisplayWindow.window, text);
}

}  // namespace driver
