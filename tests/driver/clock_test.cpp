// The demo clock and the music, through the audio recorder and a hand-driven
// timer: start-up order and failures, sampling, the closing fade and stop.
// Needs: offscreen-windows
#include "audio/audio.h"
#include "driver/clock.h"
#include "driver/run_state.h"
#include "platform/doubles/doubles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace driver;
using namespace platform::doubles;
using Names = std::vector<std::string>;

namespace {

class Clock : public ::testing::Test {
 protected:
  void SetUp() override {
    resetRun();
    musicStream = 0;
  }
  BoxRecorder boxes;
  AudioRecorder audio;
  ManualTimer timer{5000};
  ProcessEndTrap trap;        // nothing here may end the process: that is the entry's
  display::FailureLog shown;  // the program's way: each failure shown as it is met
};

}  // namespace

TEST_F(Clock, StartMusicPlaysTheStreamAndStartsTheClock) {
  DemoClock.time = 99.0f;
  ASSERT_FALSE(startMusic(shown));
  EXPECT_EQ(audio.names(), (Names{"getVersion", "init", "start", "streamCreateFile", "streamPlay"}));
  EXPECT_EQ(audio.calls()[1].value, -1);  // the default output
  EXPECT_EQ(audio.calls()[3].path, "data/matrix2.voc");
  EXPECT_EQ(audio.calls()[4].value, 1);  // the stream just made
  EXPECT_EQ(musicStream, 1u);
  EXPECT_EQ(DemoClock.time, 0.0f);
  EXPECT_EQ(DemoClock.startMs, 5000u);
  EXPECT_TRUE(boxes.boxes().empty());

  stopMusic();
  EXPECT_EQ(audio.names().back(), "free");
  EXPECT_EQ(audio.calls()[audio.calls().size() - 2].name, "streamFree");
  EXPECT_TRUE(audio.volumes().empty());  // the volume is not set back
}

TEST_F(Clock, WrongVersionIsReportedToTheCallerOnly) {
  audio.version = 0x70001;
  const display::Failure failure = startMusic(shown);
  EXPECT_EQ(failure.kind, display::FailureKind::AudioVersion);
  EXPECT_TRUE(failure.endsShow);
  EXPECT_EQ(audio.names(), (Names{"getVersion"}));
  EXPECT_TRUE(boxes.boxes().empty());  // the entry shows its box
  EXPECT_TRUE(shown.failures.empty());
}

// Shown as the program shows them: the box as the failure is met, then the
// library freed; the failure comes back ending the show and the process
// goes on to the entry, which ends it.
TEST_F(Clock, AudioFailuresShowTheirBoxFreeTheLibraryAndEndTheShow) {
  struct Case {
    const char* text;
    bool initSucceeds, playSucceeds;
    uint32_t stream;
    Names calls;
  };
  const Case cases[] = {
      {"Can't initialize digital sound system", false, true, 1, {"getVersion", "init", "free"}},
      {"Can't play stream",
       true,
       false,
       1,
       {"getVersion", "init", "start", "streamCreateFile", "streamPlay", "free"}},
      {"Can't play stream",
       true,
       true,
       0,  // no stream made: its play fails
       {"getVersion", "init", "start", "streamCreateFile", "streamPlay", "free"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    audio.calls().clear();
    boxes.boxes().clear();
    audio.initSucceeds = c.initSucceeds;
    audio.playSucceeds = c.playSucceeds;
    audio.stream = c.stream;
    display::Failure failure;
    ASSERT_NO_THROW(failure = startMusic(shown));
    EXPECT_TRUE(failure.endsShow);
    EXPECT_EQ(failure.text, c.text);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, c.text);
    EXPECT_EQ(boxes.boxes()[0].caption, "BASS ERROR");
    EXPECT_EQ(boxes.boxes()[0].flags, platform::MB_OK);
    EXPECT_EQ(audio.names(), c.calls);
  }
}

// With a quiet failure log the same failures come back as records: the
// box in the record, none shown, the library freed, the process going on.
TEST_F(Clock, WithAQuietLogAudioFailuresAreGivenBack) {
  struct Case {
    display::FailureKind kind;
    bool initSucceeds;
    uint32_t version;
    std::string file;
    const char* text;
    const char* caption;
    size_t logged;
    Names calls;
  };
  const Case cases[] = {
      {display::FailureKind::AudioStart,
       false,
       platform::AudioInterfaceVersion,
       "",
       "Can't initialize digital sound system",
       "BASS ERROR",
       1,
       {"getVersion", "init", "free"}},
      {display::FailureKind::MusicUnplayable,
       true,
       platform::AudioInterfaceVersion,
       "data/matrix2.voc",
       "Can't play stream",
       "BASS ERROR",
       1,
       {"getVersion", "init", "start", "streamCreateFile", "streamPlay", "free"}},
      // The version's box is the entry's: given back, not logged.
      {display::FailureKind::AudioVersion,
       true,
       0x70001,
       "",
       AudioVersionText,
       AudioVersionCaption,
       0,
       {"getVersion"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    audio.calls().clear();
    audio.initSucceeds = c.initSucceeds;
    audio.playSucceeds = false;
    audio.version = c.version;
    display::FailureLog log;
    log.show = false;
    display::Failure failure;
    ASSERT_NO_THROW(failure = startMusic(log));
    EXPECT_EQ(failure.kind, c.kind);
    EXPECT_EQ(failure.file, c.file);
    EXPECT_EQ(failure.text, c.text);
    EXPECT_EQ(failure.caption, c.caption);
    EXPECT_EQ(failure.flags, platform::MB_OK);
    EXPECT_EQ(log.failures.size(), c.logged);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(audio.names(), c.calls);
  }
}

TEST_F(Clock, SampleTakesElapsedTenthsAndLevels) {
  struct Case {
    uint32_t start, now, level;
    float time;
    int32_t left, right;
  };
  // Time is elapsed milliseconds times 0.01: 6234 - 5000 = 1234 ms gives 12.34 tenths of a second.
  // In the second row the start is 1000 below 2^32, so unsigned subtraction again yields 234 +
  // 1000 = 1234. The level packs left in the low 16 bits and right in the high ones: 0x00400020
  // splits into 32 and 64. The 0x8000 halves must come out as 32768, not sign-extended to a
  // negative number.
  const Case cases[] = {
      {5000, 6234, 0x00400020, float(1234 * 0.01), 32, 64},
      {0xFFFFFC18u, 234, 0, float(1234 * 0.01), 0, 0},  // the timer wrapped past 2^32
      {0, 211000, 0x80008000u, float(211000 * 0.01), 32768, 32768},
      {100, 100, 0xFFFF, 0.0f, 0xFFFF, 0},
  };
  for (const Case& c : cases) {
    DemoClock.startMs = c.start;
    timer.set(c.now);
    audio.level = c.level;
    sampleClock();
    // Exact equality holds because the table computes its value in double and narrows it to float,
    // so a change in the order of arithmetic may break it.
    EXPECT_EQ(DemoClock.time, c.time);
    EXPECT_EQ(DemoClock.leftLevel, c.left);
    EXPECT_EQ(DemoClock.rightLevel, c.right);
  }
  EXPECT_FLOAT_EQ(float(1234 * 0.01), 12.34f);
}

TEST_F(Clock, FadeFallsThreeASecondAndRunsOutAfter333Tenths) {
  struct Case {
    int32_t start;
    float time;
    int volume;
    bool over;
  };
  // The volume is 100 - 0.3 * (time - start), cut toward zero: 100 tenths in, 100 - 30 = 70. The
  // end is judged before the cut: at 2111.4 the value is about -0.02, which is passed as 0 yet
  // counts as over, while 2111.3 gives 0.01 and does not. At 2200 it is -26.6, passed as -26, so
  // the volume is not clamped.
  const Case cases[] = {
      {1778, 1778.0f, 100, false}, {1778, 1878.0f, 70, false},
      {0, 140.3333f, 57, false},                              // 57.9 is passed as 57
      {1778, 2111.3f, 0, false},   {1778, 2111.4f, 0, true},  // just below 0: the last volume passed is 0
      {1778, 2200.0f, -26, true},                             // after a long stall
  };
  for (const Case& c : cases) {
    DemoClock.time = c.time;
    audio.volumes().clear();
    EXPECT_EQ(stepMusicFade(c.start), c.over) << c.time;
    ASSERT_EQ(audio.volumes().size(), 1u);
    EXPECT_EQ(audio.volumes()[0], c.volume) << c.time;
  }
  // The end is reported first just above 1778 + 333.33.
  float first = 0.0f;
  // Steps of about 0.01 stop at the first time reported as over. If none is, first stays 0 and the
  // lower bound below fails.
  for (float t = 2110.0f; first == 0.0f && t < 2113.0f; t += 0.01f) {
    DemoClock.time = t;
    if (stepMusicFade(1778)) first = t;
  }
  EXPECT_GT(first, 2111.333f);
  EXPECT_LT(first, 2111.35f);
}
