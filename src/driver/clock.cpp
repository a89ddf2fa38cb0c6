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

// reportAudioError's steps up to the end: the box (when the log shows), then
// the library freed.
display::Failure audioFailure(display::FailureLog& log, display::FailureKind kind, const std::string& file,
                              const char* text) {
  display::Failure failure = display::reportFailure(log, {kind, file, 0, text, "BASS ERROR", MB_OK, true});
  audioFree();
  return failure;
}

}  // namespace

bool startMusic() {
  display::FailureLog shown;
  const display::Failure failure = startMusic(shown);
  if (failure.kind == display::FailureKind::AudioVersion) return false;
  if (failure) endProcess(1);  // its box shown and the library freed, as reportAudioError does
  return true;
}

display::Failure startMusic(display::FailureLog& log) {
  if (audioGetVersion() != AudioInterfaceVersion)
    return {display::FailureKind::AudioVersion,
            "",
            0,
            "BASS version 0.7 was not loaded",
            "Incorrect BASS.DLL",
            MB_OK,
            true};
  // The GL window has just been brought to the front: it is the foreground window.
  if (!audioInit(DefaultOutputDevice, MusicFrequency, 0, display::DisplayWindow.window))
    return audioFailure(log, display::FailureKind::AudioStart, "", "Can't initialize digital sound system");
  audioStart();
  // A failed creation gives handle 0, and shows up as a failed play.
  const std::string path = mapPath(MusicPath);
  musicStream = audioStreamCreateFile(path.c_str(), 0, 0, 0);
  if (!audioStreamPlay(musicStream, false, 0))
    return audioFailure(log, display::FailureKind::MusicUnplayable, path, "Can't play stream");
  DemoClock.time = 0.0f;
  DemoClock.startMs = readMilliseconds();
  return {};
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
  const float volume = float(FullVolume - (double(DemoClock.time) - double(segmentStart)) * FadePerTenth);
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
  std::snprintf(text, sizeof text, "basstimer: %d left: %d right: %d extern: %f", int(DemoClock.time),
                DemoClock.leftLevel, DemoClock.rightLevel, double(extra));
  setWindowText(display::DisplayWindow.window, text);
}

}  // namespace driver
