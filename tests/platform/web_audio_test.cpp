// The web build's sound device (web_audio.cpp, web_audio.js) and the audio
// library fed without a thread, under node on a double of the page's
// AudioContext (support/web_audio_double.js) whose clock the test moves: when
// each block is scheduled, what counts as played against that clock, pause,
// flush and close, what it refuses (and the show's failure then), and the
// library's feeding step called by the system's timer and block ends. The same device under a real browser's
// Web Audio is tests/web/audio_test.js's.
// Needs: web
#include "audio/audio.h"
#include "wav_files.h"
#include "failure/failure.h"
#include "driver/clock.h"
#include "driver/run_state.h"
#include "platform/doubles/doubles.h"
#include "audio/music_stream.h"
#include "platform/platform.h"
#include "platform/port.h"

#include <emscripten.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using namespace platform;
namespace fs = std::filesystem;

namespace {

constexpr uint32_t Frequency = 44100;
constexpr double Lead = 0.05;  // the device's start lead, seconds
constexpr double BlockSeconds = double(MusicBlockFrames) / Frequency;

// ---- The double, through the page's side --------------------------------------

// A double as Module.talvAudio; state "" removes it (a page that gave none).
void giveContext(const char* state, uint32_t sampleRate = Frequency, uint32_t refuseRate = 0) {
  EM_ASM(
      {
        const state = UTF8ToString($0);
        Module['talvAudio'] =
            state ? Module['talvAudioDouble']({state : state, sampleRate : $1, refuseRate : $2}) : undefined;
      },
      state, sampleRate, refuseRate);
}

void setClock(double seconds) {
  EM_ASM({ Module['talvAudio'].currentTime = $0; }, seconds);
}
int started() {
  return EM_ASM_INT({ return Module['talvAudio'].sources.length; });
}
double startedWhen(int i) {
  return EM_ASM_DOUBLE({ return Module['talvAudio'].sources[$0].when; }, i);
}
double startedOffset(int i) {
  return EM_ASM_DOUBLE({ return Module['talvAudio'].sources[$0].offset; }, i);
}
int startedFrames(int i) {
  return EM_ASM_INT({ return Module['talvAudio'].sources[$0].buffer.length; }, i);
}
bool stopped(int i) {
  return EM_ASM_INT({ return Module['talvAudio'].sources[$0].stopped ? 1 : 0; }, i) != 0;
}
int playing() {
  return EM_ASM_INT({ return Module['talvAudio'].playing(); });
}
int buffersMade() {
  return EM_ASM_INT({ return Module['talvAudio'].buffers.length; });
}
// Of the buffer source i plays.
double startedRate(int i) {
  return EM_ASM_DOUBLE({ return Module['talvAudio'].sources[$0].buffer.sampleRate; }, i);
}
float startedSample(int i, int channel, int frame) {
  return float(EM_ASM_DOUBLE({ return Module['talvAudio'].sources[$0].buffer.getChannelData($1)[$2]; }, i,
                             channel, frame));
}
// The device's bus reaches the context's output.
bool busConnected() {
  return EM_ASM_INT({ return Module['talvAudio'].reachesOutput() ? 1 : 0; }) != 0;
}
// What the system does while the program waits for the browser: its
// timer's tick, a block's end. The program is alive then (suspended, its
// runtime kept alive), so the step's call does not end it as a callback
// after main's end would.
void timerTick() {
  EM_ASM({
    runtimeKeepaliveCounter++;
    TalvAudio.feed();
    runtimeKeepaliveCounter--;
  });
}
void blocksEnd() {
  EM_ASM({
    runtimeKeepaliveCounter++;
    Module['talvAudio'].fireEnded();
    runtimeKeepaliveCounter--;
  });
}
bool feeding() {
  return EM_ASM_INT({ return TalvAudio.step ? 1 : 0; }) != 0;
}

// A block of `frames` frames whose left sample f is `left + f` and right `-left - f`.
std::vector<int16_t> block(size_t frames, int left = 100) {
  std::vector<int16_t> samples;
  for (size_t f = 0; f < frames; ++f) {
    samples.push_back(int16_t(left + int(f)));
    samples.push_back(int16_t(-left - int(f)));
  }
  return samples;
}

bool write(const AudioDevice& device, size_t frames = MusicBlockFrames) {
  const std::vector<int16_t> samples = block(frames);
  return device.write(samples.data(), frames);
}

class WebAudioDevice : public ::testing::Test {
 protected:
  void SetUp() override { giveContext("running"); }
  void TearDown() override {
    audioFree();
    device.close();
    giveContext("");
  }
  const AudioDevice& device = systemAudioDevice();
};

}  // namespace

TEST_F(WebAudioDevice, OpensOnlyOnARunningContextThatTakesTheFrequency) {
  EXPECT_TRUE(device.playsOnItsOwn);
  ASSERT_NE(device.feedBy, nullptr);  // no thread: the system calls the step
  struct Case {
    const char* what;
    const char* state;  // "": no context at all
    uint32_t refuseRate;
    bool opens;
  };
  const Case cases[] = {
      {"no context given", "", 0, false}, {"held until a click", "suspended", 0, false},
      {"closed", "closed", 0, false},     {"refusing the music's frequency", "running", Frequency, false},
      {"running", "running", 0, true},    {"running, refusing another frequency", "running", 22050, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    giveContext(c.state, Frequency, c.refuseRate);
    EXPECT_EQ(device.open(Frequency), c.opens);
    if (c.opens) {
      EXPECT_FALSE(device.open(Frequency));  // once only
      EXPECT_TRUE(busConnected());
      device.close();
      EXPECT_FALSE(busConnected());
    }
    // The library's own failure, as on the desktop: its init gives false
    // and nothing is open.
    EXPECT_EQ(audioInit(-1, Frequency, 0, nullptr), c.opens);
    EXPECT_EQ(systemAudioOutputOpen(), c.opens);
    EXPECT_EQ(feeding(), c.opens);
    audioFree();
    EXPECT_FALSE(systemAudioOutputOpen());
    EXPECT_FALSE(feeding());
  }
}

// The show meets it as it meets a desktop without sound: the music's start
// fails with its box, and nothing pretends to play.
TEST_F(WebAudioDevice, WithoutARunningContextTheShowMeetsItsSoundFailure) {
  for (const char* state : {"", "suspended", "closed"}) {
    SCOPED_TRACE(*state ? state : "no context");
    giveContext(state);
    platform::doubles::BoxRecorder boxes;
    platform::doubles::ProcessEndTrap trap;
    display::FailureLog shown;
    driver::resetRun();
    driver::musicStream = 0;
    display::Failure failure;
    ASSERT_NO_THROW(failure = driver::startMusic(shown));
    EXPECT_TRUE(failure.endsShow);
    EXPECT_EQ(failure.text, "Can't initialize digital sound system");
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Can't initialize digital sound system");
    EXPECT_EQ(boxes.boxes()[0].caption, "BASS ERROR");
    EXPECT_FALSE(systemAudioOutputOpen());
    EXPECT_FALSE(feeding());
  }
}

TEST_F(WebAudioDevice, BlocksPlayBackToBackAndPlayedIsWhatTheContextClockHasPassed) {
  const double t0 = 10.0;  // the context has run a while before the show
  setClock(t0);
  ASSERT_TRUE(device.open(Frequency));
  EXPECT_EQ(device.played(), 0u);
  EXPECT_EQ(device.room(), DeviceBlocks);
  for (int b = 0; b < 3; ++b) ASSERT_TRUE(write(device));
  EXPECT_EQ(device.room(), DeviceBlocks - 3);
  ASSERT_EQ(started(), 3);
  for (int b = 0; b < 3; ++b) {
    SCOPED_TRACE(b);
    EXPECT_NEAR(startedWhen(b), t0 + Lead + b * BlockSeconds, 1e-9);
    EXPECT_EQ(startedOffset(b), 0.0);
    EXPECT_EQ(startedFrames(b), int(MusicBlockFrames));
    EXPECT_EQ(startedRate(b), double(Frequency));  // the music's frequency, whatever the context's
  }
  // The samples as the context takes them: each side on its own, full scale 1.
  EXPECT_EQ(startedSample(0, 0, 0), float(100.0 / 32768.0));
  EXPECT_EQ(startedSample(0, 1, 0), float(-100.0 / 32768.0));
  EXPECT_EQ(startedSample(0, 0, 2047), float(2147.0 / 32768.0));
  EXPECT_EQ(startedSample(0, 1, 2047), float(-2147.0 / 32768.0));

  struct Step {
    double clock;     // context seconds
    uint64_t played;  // what the device then says it has played
    size_t room;
  };
  const double first = t0 + Lead;
  const Step steps[] = {
      {t0, 0, DeviceBlocks - 3},  // scheduled is not played
      {first, 0, DeviceBlocks - 3},
      {first + 1000.0 / Frequency, 1000, DeviceBlocks - 3},
      {first + 2048.0 / Frequency, 2048, DeviceBlocks - 2},  // the first block is done with
      {first + 5000.0 / Frequency, 5000, DeviceBlocks - 1},
      // Dry: a second past the last block counts nothing more.
      {first + 6144.0 / Frequency + 1.0, 6144, DeviceBlocks},
      {first, 6144, DeviceBlocks},  // a clock read as going back takes nothing back
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.clock);
    setClock(step.clock);
    EXPECT_EQ(device.played(), step.played);
    EXPECT_EQ(device.room(), step.room);
  }

  // After the dry spell the next block starts anew, ahead of the clock; the
  // count goes on from what had played.
  const double later = first + 6144.0 / Frequency + 1.0;
  setClock(later);
  ASSERT_TRUE(write(device, 1000));
  ASSERT_EQ(started(), 4);
  EXPECT_NEAR(startedWhen(3), later + Lead, 1e-9);
  setClock(later + Lead + 400.0 / Frequency);
  EXPECT_EQ(device.played(), 6544u);
  // A block given when the last one ends in less than the lead is not
  // squeezed in behind it: it starts a lead after the clock.
  setClock(later + Lead + 990.0 / Frequency);
  ASSERT_TRUE(write(device));
  EXPECT_NEAR(startedWhen(4), later + Lead + 990.0 / Frequency + Lead, 1e-9);
}

TEST_F(WebAudioDevice, PauseHoldsTheCountAndGoesOnFromWhereEachBlockStopped) {
  setClock(1.0);
  ASSERT_TRUE(device.open(Frequency));
  ASSERT_TRUE(write(device));
  ASSERT_TRUE(write(device));
  setClock(1.0 + Lead + 500.0 / Frequency);
  EXPECT_EQ(device.played(), 500u);

  device.pause(true);
  EXPECT_EQ(playing(), 0);  // both sources stopped
  EXPECT_TRUE(stopped(0));
  EXPECT_TRUE(stopped(1));
  setClock(3.0);
  EXPECT_EQ(device.played(), 500u);
  device.pause(true);  // held already: nothing changes
  ASSERT_TRUE(write(device));
  EXPECT_EQ(started(), 2);  // given while held, it waits
  EXPECT_EQ(device.room(), DeviceBlocks - 3);
  EXPECT_EQ(device.played(), 500u);

  // Going on, the first block plays its rest from where it stopped, the
  // others after it, back to back.
  setClock(4.0);
  device.pause(false);
  ASSERT_EQ(started(), 5);
  EXPECT_NEAR(startedWhen(2), 4.0 + Lead, 1e-9);
  EXPECT_NEAR(startedOffset(2), 500.0 / Frequency, 1e-12);
  EXPECT_NEAR(startedWhen(3), 4.0 + Lead + 1548.0 / Frequency, 1e-9);
  EXPECT_EQ(startedOffset(3), 0.0);
  EXPECT_NEAR(startedWhen(4), 4.0 + Lead + 3596.0 / Frequency, 1e-9);
  EXPECT_EQ(device.played(), 500u);
  setClock(4.0 + Lead + 100.0 / Frequency);
  EXPECT_EQ(device.played(), 600u);
  setClock(4.0 + Lead + 1548.0 / Frequency);
  EXPECT_EQ(device.played(), 2048u);
  EXPECT_EQ(device.room(), DeviceBlocks - 2);
  device.pause(false);  // going already: nothing is scheduled twice
  EXPECT_EQ(started(), 5);
  setClock(10.0);
  EXPECT_EQ(device.played(), 3u * MusicBlockFrames);
}

TEST_F(WebAudioDevice, FlushDropsEveryBlockAndCloseLetsGoOfTheContext) {
  ASSERT_TRUE(device.open(Frequency));
  for (int b = 0; b < 3; ++b) ASSERT_TRUE(write(device));
  setClock(Lead + 3000.0 / Frequency);
  EXPECT_EQ(device.played(), 3000u);
  device.flush();
  EXPECT_EQ(playing(), 0);
  EXPECT_EQ(device.played(), 0u);
  EXPECT_EQ(device.room(), DeviceBlocks);
  // Counting starts again with the next block.
  const double at = Lead + 3000.0 / Frequency;
  ASSERT_TRUE(write(device));
  EXPECT_NEAR(startedWhen(3), at + Lead, 1e-9);
  setClock(at + Lead + 10.0 / Frequency);
  EXPECT_EQ(device.played(), 10u);

  // Flushed while held it stays held.
  device.pause(true);
  device.flush();
  ASSERT_TRUE(write(device));
  EXPECT_EQ(started(), 4);
  device.pause(false);
  EXPECT_EQ(started(), 5);

  device.close();
  EXPECT_EQ(playing(), 0);
  EXPECT_FALSE(busConnected());
  EXPECT_FALSE(write(device));
  EXPECT_EQ(device.played(), 0u);
  // The context is the page's: the output opens on it again.
  ASSERT_TRUE(device.open(Frequency));
  EXPECT_TRUE(busConnected());
}

TEST_F(WebAudioDevice, RefusesBlocksItCannotTake) {
  ASSERT_TRUE(device.open(Frequency));
  const std::vector<int16_t> big = block(MusicBlockFrames + 1);
  EXPECT_FALSE(device.write(big.data(), 0));
  EXPECT_FALSE(device.write(big.data(), MusicBlockFrames + 1));
  EXPECT_FALSE(device.write(nullptr, 100));
  for (size_t b = 0; b < DeviceBlocks; ++b) ASSERT_TRUE(write(device));
  EXPECT_EQ(device.room(), 0u);
  EXPECT_FALSE(write(device));  // full
  EXPECT_EQ(started(), int(DeviceBlocks));
  EXPECT_EQ(buffersMade(), 1 + int(DeviceBlocks));  // the open's probe, then one per block taken
}

TEST_F(WebAudioDevice, TheLibraryIsFedByTheSystemsCallsWithoutAThread) {
  const fs::path folder = fs::temp_directory_path() / "talv_web_audio_feeding";
  fs::create_directories(folder);
  const std::string square = (folder / "square.voc").string();
  testwav::writeSquareWav(square, 16000, 8000, 3);

  ASSERT_TRUE(audioInit(-1, Frequency, 0, nullptr));
  EXPECT_TRUE(feeding());
  const uint32_t stream = audioStreamCreateFile(square.c_str(), 0, 0, 0);
  ASSERT_NE(stream, 0u);
  ASSERT_TRUE(audioStreamPlay(stream, false, 0));
  // The play itself fills the queue.
  ASSERT_EQ(started(), int(DeviceBlocks));
  EXPECT_EQ(audioChannelGetPosition(stream), 0.0);

  // Three blocks heard: the position and the level follow; nothing more is
  // given until the system calls the step.
  setClock(Lead + 3.5 * BlockSeconds);
  EXPECT_NEAR(audioChannelGetPosition(stream), 3.5 * BlockSeconds, 1.0 / Frequency);
  EXPECT_EQ(audioChannelGetLevel(stream), 16000u | 8000u << 16);
  EXPECT_EQ(started(), int(DeviceBlocks));
  timerTick();
  ASSERT_EQ(started(), int(DeviceBlocks) + 3);
  // Back to back after the first eight: no gap where the step came in.
  for (int b = 1; b < started(); ++b)
    EXPECT_NEAR(startedWhen(b), startedWhen(b - 1) + BlockSeconds, 1e-9) << b;

  // A block's end feeds too.
  setClock(Lead + 5.5 * BlockSeconds);
  blocksEnd();
  EXPECT_EQ(started(), int(DeviceBlocks) + 5);

  // Held, the step gives nothing and the sources are stopped.
  ASSERT_TRUE(audioChannelPause(stream, true));
  EXPECT_EQ(playing(), 0);
  const double held = audioChannelGetPosition(stream);
  setClock(Lead + 20 * BlockSeconds);
  timerTick();
  blocksEnd();
  EXPECT_EQ(audioChannelGetPosition(stream), held);
  EXPECT_EQ(audioChannelGetLevel(stream), 0u);
  const int whileHeld = started();
  ASSERT_TRUE(audioChannelPause(stream, false));
  EXPECT_GT(started(), whileHeld);  // its rest scheduled again

  // Freed, the system no longer calls the step, and a stray call does nothing.
  audioFree();
  EXPECT_FALSE(feeding());
  EXPECT_FALSE(busConnected());
  const int afterFree = started();
  timerTick();
  blocksEnd();
  EXPECT_EQ(started(), afterFree);
  fs::remove_all(folder);
}
