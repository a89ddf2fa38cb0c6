// The audio library through its calls on the system's sound output (SDL2's
// audio device on Linux, waveOut on Windows), playing the content's Ogg
// Vorbis music: level, volume, position, seek and pause on a real output,
// and the failures without one. The same cases on both systems.
//
// Which path runs depends on the machine: Linux has an output on SDL's
// dummy driver (the suite's default, which plays in real time) or on a
// sound server (scripts/with-null-sound.sh, SDL_AUDIODRIVER=pulseaudio),
// none when SDL's driver cannot start; under Wine there is a wave device
// when Wine reaches a sound server (PulseAudio with the same
// XDG_RUNTIME_DIR and HOME), and none when it cannot. Each test says which
// one it needs and is skipped, saying why, on the other, so both are covered
// by running the program once in each setting (tests/CMakeLists.txt and
// tests/windows.cmake do).
// The music is the generated content's (data/matrix2.voc beside this build's
// programs, TALV_BIN_DIR).
// Needs: threads
#include "audio/audio.h"
#include "audio/silent_audio_device.h"
#include "wav_files.h"
#include "support/fixture_writers.h"
#include "platform/audio_device.h"
#include "audio/audio_mix.h"
#include "audio/music_stream.h"
#include "platform/platform.h"

#ifdef _WIN32
#include "platform/win32/win32.h"
#include <mmsystem.h>
#else
#include <SDL.h>
#endif

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace platform;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr uint32_t Frequency = 44100;
constexpr int PollTries = 300;  // of PollMs: waits end after 3 s whatever happens
constexpr int PollMs = 10;

std::string contentMusic() {
  const char* bin = std::getenv("TALV_BIN_DIR");
  return bin ? (fs::path(bin) / "data" / "matrix2.voc").string() : std::string();
}

// Asked of the system itself, not of the library under test.
bool haveSoundOutput() {
#ifdef _WIN32
  return waveOutGetNumDevs() > 0;
#else
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return true;
#endif
}

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The peak of each block of the music from `fromFrame` on, as the backend
// hands blocks to the output after a play or seek there.
std::vector<uint32_t> blockPeaks(const std::string& path, double fromSeconds, size_t blocks) {
  MusicStream stream;
  std::vector<uint32_t> peaks;
  if (!openMusicStream(stream, path.c_str(), 0, 0) || !seekMusicStream(stream, fromSeconds)) return peaks;
  std::vector<int16_t> samples(MusicBlockFrames * MusicChannels);
  for (size_t b = 0; b < blocks; ++b) {
    const size_t frames = readMusicFrames(stream, samples.data(), MusicBlockFrames);
    peaks.push_back(measureAndScale(samples.data(), frames, MusicChannels, 100));
  }
  return peaks;
}

class AudioLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    music = contentMusic();
    ASSERT_TRUE(!music.empty() && fs::exists(music)) << "no generated content: " << music;
  }
  void TearDown() override { audioFree(); }
  std::string music;
};

// Polls until the position passes `seconds` (or the wait ends); the last reading.
double waitForPosition(uint32_t stream, double seconds) {
  double at = audioChannelGetPosition(stream);
  for (int i = 0; i < PollTries && at <= seconds; ++i) {
    pause(PollMs);
    at = audioChannelGetPosition(stream);
  }
  return at;
}

}  // namespace

TEST_F(AudioLibraryTest, WithoutADeviceInitFailsAndNothingPlays) {
  if (haveSoundOutput()) GTEST_SKIP() << "this machine has a sound output";
  EXPECT_EQ(audioGetVersion(), AudioInterfaceVersion);
  EXPECT_FALSE(audioInit(-1, Frequency, 0, nullptr));
  EXPECT_FALSE(systemAudioOutputOpen());
  EXPECT_FALSE(audioStart());
  EXPECT_EQ(audioStreamCreateFile(music.c_str(), 0, 0, 0), 0u);
  EXPECT_FALSE(audioStreamPlay(0, false, 0));
  EXPECT_FALSE(audioSetVolume(50));
  EXPECT_EQ(audioChannelGetLevel(1), 0u);
  EXPECT_LT(audioChannelGetPosition(1), 0.0);
  audioFree();  // nothing to free: no harm
}

TEST_F(AudioLibraryTest, OpensOnceRefusesBadStreamsAndClosesCleanly) {
  if (!haveSoundOutput()) GTEST_SKIP() << "no sound output on this machine";
  const fs::path folder = fs::temp_directory_path() / "talv_win32_audio_refused";
  fs::create_directories(folder);
  std::ofstream(folder / "noise.voc", std::ios::binary) << std::string(4096, 'x');

  EXPECT_FALSE(audioSetVolume(50));                   // nothing open yet
  EXPECT_FALSE(audioInit(0, Frequency, 0, nullptr));  // the default output only
  EXPECT_FALSE(audioInit(-1, 0, 0, nullptr));
  ASSERT_TRUE(audioInit(-1, Frequency, 0, nullptr));
  EXPECT_TRUE(systemAudioOutputOpen());
  EXPECT_FALSE(audioInit(-1, Frequency, 0, nullptr));  // once only
  EXPECT_TRUE(audioStart());

  struct Case {
    std::string path;
    uint64_t offset, length;
  };
  for (const Case& c :
       {Case{(folder / "missing.voc").string(), 0, 0}, Case{(folder / "noise.voc").string(), 0, 0},
        Case{folder.string(), 0, 0}, Case{music, uint64_t(fs::file_size(music)) + 1, 0},
        Case{music, 0, uint64_t(fs::file_size(music)) + 1}})
    EXPECT_EQ(audioStreamCreateFile(c.path.c_str(), c.offset, c.length, 0), 0u) << c.path;
  EXPECT_FALSE(audioStreamPlay(0, false, 0));
  EXPECT_FALSE(audioStreamPlay(7, false, 0));

  const uint32_t stream = audioStreamCreateFile(music.c_str(), 0, 0, 0);
  ASSERT_NE(stream, 0u);
  EXPECT_GT(systemAudioStreamSeconds(stream), 211.1);  // at least the show's length
  EXPECT_LT(systemAudioStreamSeconds(stream + 1), 0.0);
  EXPECT_EQ(audioChannelGetLevel(stream), 0u);  // not playing yet
  EXPECT_LT(audioChannelGetPosition(stream), 0.0);
  EXPECT_FALSE(audioChannelPause(stream, true));
  EXPECT_FALSE(audioChannelSetPosition(stream, 1.0));

  ASSERT_TRUE(audioStreamPlay(stream, false, 0));
  EXPECT_GT(waitForPosition(stream, 0.1), 0.1);
  EXPECT_TRUE(audioStreamFree(stream));
  EXPECT_FALSE(audioStreamFree(stream));
  EXPECT_EQ(audioChannelGetLevel(stream), 0u);
  EXPECT_LT(systemAudioStreamSeconds(stream), 0.0);

  // A WAV file plays too, its level exactly the square's peaks; one at
  // another frequency than the output's is refused (nothing is resampled).
  const std::string square = (folder / "square.voc").string();
  testwav::writeSquareWav(square, 16000, 8000, 2);
  std::string slow = testsupport::readFileBytes(square);
  slow.replace(24, 8, std::string("\x22\x56\0\0\x88\x58\x01\0", 8));  // 22050 Hz, its byte rate
  std::ofstream(folder / "slow.voc", std::ios::binary) << slow;
  EXPECT_EQ(audioStreamCreateFile((folder / "slow.voc").string().c_str(), 0, 0, 0), 0u);
  const uint32_t wave = audioStreamCreateFile(square.c_str(), 0, 0, 0);
  ASSERT_NE(wave, 0u);
  EXPECT_DOUBLE_EQ(systemAudioStreamSeconds(wave), 2.0);
  ASSERT_TRUE(audioStreamPlay(wave, false, 0));
  uint32_t level = 0;
  for (int i = 0; i < PollTries && level == 0; ++i) {
    pause(PollMs);
    level = audioChannelGetLevel(wave);
  }
  EXPECT_EQ(level, 16000u | 8000u << 16);
  audioFree();
  EXPECT_FALSE(systemAudioOutputOpen());
  EXPECT_FALSE(audioStart());
  // The output opens again after a free.
  ASSERT_TRUE(audioInit(-1, Frequency, 0, nullptr));
  audioFree();
  fs::remove_all(folder);
}

TEST_F(AudioLibraryTest, LevelIsThePeakOfTheBlockHeardBeforeTheVolume) {
  if (!haveSoundOutput()) GTEST_SKIP() << "no sound output on this machine";
  const double from = 20.0;  // well inside the music
  const std::vector<uint32_t> peaks = blockPeaks(music, from, 200);
  ASSERT_EQ(peaks.size(), 200u);
  ASSERT_TRUE(audioInit(-1, Frequency, 0, nullptr));
  const uint32_t stream = audioStreamCreateFile(music.c_str(), 0, 0, 0);
  ASSERT_NE(stream, 0u);
  ASSERT_TRUE(audioStreamPlay(stream, false, 0));
  ASSERT_TRUE(audioChannelSetPosition(stream, from));

  // Each reading lies between two position readings; its level must be the
  // peak of a block played in that span, at full volume and at none.
  int readings = 0, nonZero = 0;
  for (int volume : {100, 0, 37}) {
    ASSERT_TRUE(audioSetVolume(volume));
    for (int i = 0; i < 15; ++i) {
      pause(20);
      const double before = audioChannelGetPosition(stream);
      const uint32_t level = audioChannelGetLevel(stream);
      const double after = audioChannelGetPosition(stream);
      ASSERT_GE(before, from);
      // Rounded to the frame: SDL's count lands on block starts, where the
      // seconds back to frames can fall a hair short.
      const size_t first = size_t(std::llround((before - from) * Frequency)) / MusicBlockFrames;
      const size_t last = size_t(std::llround((after - from) * Frequency)) / MusicBlockFrames;
      ASSERT_LT(last, peaks.size());
      bool matched = false;
      std::string heard;  // the peaks of the blocks played in the span, for the message
      for (size_t b = first; b <= last; ++b) {
        matched = matched || peaks[b] == level;
        heard += ' ';  // appended apart: GCC 12 takes " " + a temporary for an overlapping copy
        heard += std::to_string(peaks[b]);
      }
      EXPECT_TRUE(matched) << "level " << level << " at " << before << " to " << after << " s, volume "
                           << volume << "; the blocks played then:" << heard;
      ++readings;
      nonZero += level != 0;
    }
  }
  EXPECT_EQ(readings, 45);
  EXPECT_GT(nonZero, 30);  // the music, not silence, was measured
  EXPECT_FALSE(audioSetVolume(101));
  EXPECT_FALSE(audioSetVolume(-1));
}

TEST_F(AudioLibraryTest, PositionFollowsWhatIsPlayedAndSeeksPausesAndResumes) {
  if (!haveSoundOutput()) GTEST_SKIP() << "no sound output on this machine";
  ASSERT_TRUE(audioInit(-1, Frequency, 0, nullptr));
  const uint32_t stream = audioStreamCreateFile(music.c_str(), 0, 0, 0);
  ASSERT_NE(stream, 0u);
  const Clock::time_point started = Clock::now();
  ASSERT_TRUE(audioStreamPlay(stream, false, 0));
  const double first = waitForPosition(stream, 0.3);
  const double elapsed = secondsSince(started);
  // What was played, never what was decoded ahead (up to 0.37 s): an
  // output counts what it has handed on below it (Wine to its sound server,
  // SDL to its device buffer), some 0.05 s early.
  EXPECT_GT(first, 0.3);
  EXPECT_LE(first, elapsed + 0.1);

  // A seek starts the count at the time asked for, and it goes on from there.
  EXPECT_FALSE(audioChannelSetPosition(stream, -1.0));
  EXPECT_FALSE(audioChannelSetPosition(stream, 1e9));
  EXPECT_FALSE(audioChannelSetPosition(stream + 1, 1.0));
  ASSERT_TRUE(audioChannelSetPosition(stream, 100.0));
  // Right after it, at most what an output hands on at once (Wine to its
  // sound server, 0.1 s; SDL to its device buffer, 0.05 s) counts as played.
  const double sought = audioChannelGetPosition(stream);
  EXPECT_GE(sought, 100.0);
  EXPECT_LT(sought, 100.15);
  EXPECT_GT(waitForPosition(stream, 100.3), 100.3);

  // Held: the position stands and the level is that of silence.
  // (Wine stops its sound server's stream a moment after the call; SDL
  // finishes the buffer it is mixing.)
  ASSERT_TRUE(audioChannelPause(stream, true));
  pause(50);
  const double held = audioChannelGetPosition(stream);
  pause(250);
  EXPECT_EQ(audioChannelGetPosition(stream), held);
  EXPECT_EQ(audioChannelGetLevel(stream), 0u);
  // A seek while held moves it and keeps it held.
  ASSERT_TRUE(audioChannelSetPosition(stream, 50.0));
  pause(150);
  EXPECT_NEAR(audioChannelGetPosition(stream), 50.0, 1e-9);
  ASSERT_TRUE(audioChannelPause(stream, false));
  EXPECT_GT(waitForPosition(stream, 50.1), 50.1);

  // Played to its end it stops; a seek plays it again from there.
  const double length = systemAudioStreamSeconds(stream);
  ASSERT_TRUE(audioChannelSetPosition(stream, length - 0.2));
  for (int i = 0; i < PollTries && audioChannelGetPosition(stream) >= 0.0; ++i) pause(PollMs);
  EXPECT_LT(audioChannelGetPosition(stream), 0.0);
  EXPECT_EQ(audioChannelGetLevel(stream), 0u);
  ASSERT_TRUE(audioChannelSetPosition(stream, 1.0));
  EXPECT_GT(waitForPosition(stream, 1.1), 1.1);
  EXPECT_NE(audioChannelGetLevel(stream), 0u);
}

// ---- The silent output -------------------------------------------------------
//
// No device: its count is the caller's clock, so what the library reports
// is exact. The same on both systems, with a sound output or without.

namespace {

int64_t manualMs = 0;
int64_t manualClock() { return manualMs; }

// Works on the silent output while alive, its clock manualMs.
struct OnSilentOutput {
  OnSilentOutput() {
    manualMs = 5000;  // any start
    useSilentAudioOutput(manualClock);
  }
  ~OnSilentOutput() {
    audioFree();
    useSoundOutput();
  }
};

}  // namespace

TEST(SilentOutput, TheDeviceCountsTheCallersClockAndHoldsWhilePaused) {
  OnSilentOutput silent;
  const AudioDevice& device = silentAudioDevice();
  EXPECT_FALSE(device.playsOnItsOwn);
  ASSERT_TRUE(device.open(44100));
  struct Step {
    int64_t advanceMs;  // the clock moves on by this first
    int pause;          // then: 1 holds, 0 lets go, -1 neither
    uint64_t played;    // what it says it has played
  };
  const Step steps[] = {
      {0, -1, 0},    {100, -1, 4410},  {900, -1, 44100},
      {0, 1, 44100}, {500, -1, 44100},                    // held: the clock runs on, the count does not
      {0, 0, 44100}, {10, -1, 44541},  {-20, -1, 44100},  // a clock that goes back counts nothing
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.played);
    manualMs += step.advanceMs;
    if (step.pause >= 0) device.pause(step.pause == 1);
    EXPECT_EQ(device.played(), step.played);
    EXPECT_EQ(device.room(), DeviceBlocks);  // it takes anything, and keeps nothing
  }
  device.flush();
  EXPECT_EQ(device.played(), 0u);
  manualMs += 1000;
  EXPECT_EQ(device.played(), 44100u);
  device.close();
}

TEST(SilentOutput, TheLibraryPlaysOnItByTheCallersClock) {
  const fs::path folder = fs::temp_directory_path() / "talv_silent_output";
  fs::create_directories(folder);
  const std::string square = (folder / "square.voc").string();
  testwav::writeSquareWav(square, 16000, 8000, 3);
  OnSilentOutput silent;
  ASSERT_TRUE(audioInit(-1, Frequency, 0, nullptr));  // no device needed
  EXPECT_TRUE(systemAudioOutputOpen());
  const uint32_t stream = audioStreamCreateFile(square.c_str(), 0, 0, 0);
  ASSERT_NE(stream, 0u);
  EXPECT_DOUBLE_EQ(systemAudioStreamSeconds(stream), 3.0);
  ASSERT_TRUE(audioStreamPlay(stream, false, 0));
  constexpr uint32_t SilentLevel = 0;  // nothing is heard, so nothing is measured
  struct Step {
    int64_t advanceMs;
    const char* action;  // "", "pause", "resume", "seek"
    double seekTo;
    double position;  // seconds; negative: played to its end
    uint32_t level;
  };
  const Step steps[] = {
      {0, "", 0, 0.0, SilentLevel},
      {500, "", 0, 0.5, SilentLevel},
      {0, "pause", 0, 0.5, 0},
      {1000, "", 0, 0.5, 0},  // held: the clock runs on, the music does not
      {0, "resume", 0, 0.5, SilentLevel},
      {250, "", 0, 0.75, SilentLevel},
      {0, "seek", 2.0, 2.0, SilentLevel},
      {900, "", 0, 2.9, SilentLevel},
      {200, "", 0, -1.0, 0},               // played to its end
      {0, "seek", 1.0, 1.0, SilentLevel},  // and again from a seek
      {5000, "", 0, -1.0, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.action) + " to " + std::to_string(step.position));
    manualMs += step.advanceMs;
    const std::string action = step.action;
    if (action == "pause") {
      ASSERT_TRUE(audioChannelPause(stream, true));
    } else if (action == "resume") {
      ASSERT_TRUE(audioChannelPause(stream, false));
    } else if (action == "seek") {
      ASSERT_TRUE(audioChannelSetPosition(stream, step.seekTo));
    }
    EXPECT_DOUBLE_EQ(audioChannelGetPosition(stream), step.position);
    EXPECT_EQ(audioChannelGetLevel(stream), step.level);
  }
  EXPECT_TRUE(audioSetVolume(0));
  EXPECT_FALSE(audioSetVolume(101));
  EXPECT_TRUE(audioStreamFree(stream));
  EXPECT_LT(audioChannelGetPosition(stream), 0.0);
  fs::remove_all(folder);
}

// What a page reads the music of (the web build's Module.talvMusic): the
// stream last played, while it is the library's and the output is open.
TEST(SilentOutput, ThePlayingStreamIsTheOneLastPlayedUntilItOrTheOutputGoes) {
  const fs::path folder = fs::temp_directory_path() / "talv_silent_playing";
  fs::create_directories(folder);
  const std::string square = (folder / "square.voc").string();
  testwav::writeSquareWav(square, 16000, 8000, 3);
  OnSilentOutput silent;
  EXPECT_EQ(systemAudioPlayingStream(), 0u);  // no output
  ASSERT_TRUE(audioInit(-1, Frequency, 0, nullptr));
  const uint32_t first = audioStreamCreateFile(square.c_str(), 0, 0, 0);
  const uint32_t second = audioStreamCreateFile(square.c_str(), 0, 0, 0);
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  EXPECT_EQ(systemAudioPlayingStream(), 0u);  // made, not played
  ASSERT_TRUE(audioStreamPlay(first, false, 0));
  EXPECT_EQ(systemAudioPlayingStream(), first);
  ASSERT_TRUE(audioStreamPlay(second, false, 0));
  EXPECT_EQ(systemAudioPlayingStream(), second);
  EXPECT_TRUE(audioStreamFree(first));  // not the one playing
  EXPECT_EQ(systemAudioPlayingStream(), second);
  EXPECT_TRUE(audioStreamFree(second));
  EXPECT_EQ(systemAudioPlayingStream(), 0u);
  const uint32_t third = audioStreamCreateFile(square.c_str(), 0, 0, 0);
  ASSERT_TRUE(audioStreamPlay(third, false, 0));
  EXPECT_EQ(systemAudioPlayingStream(), third);
  audioFree();
  EXPECT_EQ(systemAudioPlayingStream(), 0u);
  fs::remove_all(folder);
}
