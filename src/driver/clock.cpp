// clock.cpp - DemoClock, the music's start, fade and stop, audio failures.
#include "driver/clock.h"

#include "audio/audio.h"
#include "display/window.h"
#include "platform/platform.h"
#include "platform/text_file.h"

#include <string>

namespace driver {

using namespace platform;

uint32_t musicStream = 0;

namespace {

// An audio failure: its box (when the log shows), then the library freed.
// Ending the process is the entry's.
display::Failure audioFailure(display::FailureLog& log, display::FailureKind kind, const std::string& file,
                              const char* text) {
  display::Failure failure = display::reportFailure(log, {kind, file, 0, text, "BASS ERROR", MB_OK, true});
  audioFree();
  return failure;
}

}  // namespace

display::Failure startMusic(display::FailureLog& log) {
  if (audioGetVersion() != AudioInterfaceVersion)
    return {display::FailureKind::AudioVersion, "", 0, AudioVersionText, AudioVersionCaption, MB_OK, true};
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
  const float volume = fadeVolume(DemoClock.time, segmentStart);
  audioSetVolume(int(volume));  // truncated toward zero
  return volume < 0.0f;
}

void stopMusic() {
  audioStreamFree(musicStream);
  audioFree();
}

}  // namespace driver
