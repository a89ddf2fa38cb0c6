// The segment runner with the real window (offscreen), a timer that moves
// a fixed step per frame, recorded audio, and a frame hook that records
// every shown frame and posts window messages as a viewer would.
// Needs: offscreen-windows
#include "display/window.h"
#include "driver/clock.h"
#include "driver/run_state.h"
#include "driver/runner.h"
#include "platform/doubles/doubles.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <vector>

using namespace driver;
using namespace platform;
using namespace platform::doubles;

namespace {

struct Frame {
  int segment;
  float time;     // sampled at the end of the frame
  int32_t start;  // the segment's S
};

std::vector<Frame> frames;
// What the viewer does after a shown frame, and when a tool would stop.
void (*viewer)(const Frame&) = nullptr;
size_t stopAfterFrames = 0;

bool recordFrame(int segment) {
  frames.push_back({segment, DemoClock.time, ShowRun.segmentStart});
  if (viewer) viewer(frames.back());
  return stopAfterFrames == 0 || frames.size() < stopAfterFrames;
}

void post(uint32_t message, uintptr_t wParam) {
  postMessage({display::DisplayWindow.window, message, wParam, 0});
}

std::vector<Frame> framesOf(int segment) {
  std::vector<Frame> of;
  std::copy_if(frames.begin(), frames.end(), std::back_inserter(of),
               [segment](const Frame& f) { return f.segment == segment; });
  return of;
}

class Runner : public ::testing::Test {
 protected:
  void SetUp() override {
    resetRun();
    display::DisplayWindow.fullscreen = false;
    ASSERT_TRUE(display::openDisplayWindow("quorvane :: talvenhold", 800, 600, 32, false));
    Message m;
    while (peekMessage(m)) {
    }
    frames.clear();
    viewer = nullptr;
    stopAfterFrames = 0;
    previousHook = setFrameHook(recordFrame);
  }
  void TearDown() override {
    setFrameHook(previousHook);
    display::closeDisplayWindow();
    display::DisplayWindow.fullscreen = true;
    resetRun();
  }
  // Starts the music (recorded) and the clock, then moves the timer by
  // `step` milliseconds at every reading: one reading per frame.
  void startClock(uint32_t step) {
    display::FailureLog shown;
    ASSERT_FALSE(startMusic(shown));
    timer.stepEachRead(step);
  }
  // Frames that sampled the clock: shown ones and the ones Escape hid.
  uint32_t framesSampled() const { return timer.readings() - 1; }

  ManualTimer timer{0xFFFF0000u};  // wraps 65 s into the run
  AudioRecorder audio;
  BoxRecorder boxes;
  FrameHook previousHook = nullptr;
};

}  // namespace

TEST_F(Runner, SegmentsRunInOrderToTheirMarksAndTheFadeEndsTheDemo) {
  startClock(100);  // one tenth per frame
  runTimeline();

  int last = 0;
  for (const Frame& f : frames) {
    ASSERT_GE(f.segment, last);
    last = f.segment;
  }
  float segmentEntry = 0.0f;
  for (int k = 1; k <= SegmentCount; ++k) {
    SCOPED_TRACE(k);
    const auto of = framesOf(k);
    ASSERT_FALSE(of.empty());
    EXPECT_EQ(of.front().start, int32_t(segmentEntry));
    for (size_t i = 0; i + 1 < of.size(); ++i) EXPECT_LT(of[i].time, Segments[k - 1].endMark);
    if (k < SegmentCount) {
      EXPECT_GE(of.back().time, Segments[k - 1].endMark);  // the last frame ends after the mark
      EXPECT_LT(of.back().time - 1.0f, Segments[k - 1].endMark);
    }
    segmentEntry = of.back().time;
  }
  // Segment 8 starts at 1778; the fade runs out after 333.3 tenths.
  EXPECT_EQ(framesOf(8).front().start, 1778);
  EXPECT_NEAR(frames.back().time, 1778 + 333.3, 1.0);
  // Every sampled frame was shown; the one in which the fade ran out left
  // before sampling.
  EXPECT_EQ(framesSampled(), frames.size());
  ASSERT_FALSE(audio.volumes().empty());
  EXPECT_EQ(audio.volumes().front(), 100);
  EXPECT_EQ(audio.volumes().back(), 0);
  EXPECT_TRUE(std::is_sorted(audio.volumes().rbegin(), audio.volumes().rend()));
  EXPECT_EQ(audio.volumes().size(), framesOf(8).size() + 1);  // and the step that ended it
  EXPECT_FALSE(display::WindowInput.quitRequested);
}

TEST_F(Runner, SegmentStartIsTheTimeTruncatedTowardZero) {
  startClock(0);
  // Enter the timeline at 300.7: segment 1 (mark 260) has no frame.
  DemoClock.startMs = timer.now() - 30070;
  DemoClock.time = 300.7f;
  stopAfterFrames = 1;
  runTimeline();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].segment, 2);
  EXPECT_EQ(frames[0].start, 300);
}

TEST_F(Runner, EscapeForOneFrameSkipsOneSegment) {
  startClock(100);
  viewer = [](const Frame& f) {
    if (f.segment == 3 && framesOf(3).size() == 1) {
      post(WM_KEYDOWN, VK_ESCAPE);
      post(WM_KEYUP, VK_ESCAPE);
    }
  };
  runTimeline();
  EXPECT_EQ(framesOf(3).size(), 1u);  // the next frame took the key and was not shown
  const auto four = framesOf(4);
  ASSERT_FALSE(four.empty());
  EXPECT_LT(four.front().start, 560);  // segment 4 started right away with the running clock
  EXPECT_GE(four.back().time, 955.0f);
  for (int k : {5, 6, 7, 8}) EXPECT_FALSE(framesOf(k).empty()) << k;
  EXPECT_EQ(framesSampled(), frames.size() + 1);  // one hidden frame
}

// A viewer at the Escape key, frame by frame: each step is posted after the
// shown frame it names (counting from 1).
enum class Key { Down, Repeat, Up };
struct KeyPlan {
  Key key;
  size_t afterFrame;
};
std::vector<KeyPlan> plan;

void postPlanned(const Frame&) {
  constexpr intptr_t WasDown = intptr_t(1) << 30;  // an auto-repeat's key data
  for (const KeyPlan& k : plan)
    if (k.afterFrame == frames.size())
      postMessage({display::DisplayWindow.window, k.key == Key::Up ? WM_KEYUP : WM_KEYDOWN, VK_ESCAPE,
                   k.key == Key::Down ? 0 : WasDown});
}

TEST_F(Runner, EscapeEndsOneSegmentPerKeyDownMessageHoweverLongTheKeyIsDown) {
  struct Case {
    const char* what;
    std::vector<KeyPlan> keys;
    int lastSegment;  // the segment running when the 100 frames end
  };
  // 100 frames of a tenth each reach 10 s, inside segment 1 (mark 26 s) when
  // no key ends a segment.
  const Case cases[] = {
      {"a press held for 8 frames skips one segment", {{Key::Down, 10}, {Key::Up, 18}}, 2},
      {"three auto-repeats of a held key skip three more",
       {{Key::Down, 10}, {Key::Repeat, 20}, {Key::Repeat, 30}, {Key::Repeat, 40}, {Key::Up, 45}},
       5},
      {"two taps skip two", {{Key::Down, 10}, {Key::Up, 11}, {Key::Down, 30}, {Key::Up, 31}}, 3},
      {"no key", {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    startClock(100);
    plan = c.keys;
    viewer = postPlanned;
    stopAfterFrames = 100;
    runTimeline();
    EXPECT_EQ(frames.back().segment, c.lastSegment);
    // The segment a held key started in plays on: nothing else skipped it.
    for (int k = 1; k <= c.lastSegment; ++k) EXPECT_FALSE(framesOf(k).empty()) << k;
    EXPECT_EQ(display::WindowInput.escapePresses, 0);
  }
  plan.clear();
}

TEST_F(Runner, QuitWhileEscapeIsHeldEndsTheRunWithExitCodeZero) {
  startClock(100);
  plan = {{Key::Down, 5}, {Key::Repeat, 12}};
  viewer = [](const Frame& f) {
    postPlanned(f);
    if (frames.size() == 14) post(WM_CLOSE, 0);
  };
  runTimeline();
  EXPECT_TRUE(display::WindowInput.quitRequested);
  EXPECT_EQ(display::WindowInput.exitCode, 0);
  EXPECT_EQ(frames.back().segment, 3);  // two presses, then the close
  EXPECT_EQ(display::WindowInput.keys[VK_ESCAPE], 1);
  EXPECT_LT(DemoClock.time, 30.0f);
  plan.clear();
}

TEST_F(Runner, ClosingTheWindowEndsTheRunAfterTheFrameThatTakesTheQuit) {
  startClock(100);
  static size_t closedAt = 0;
  closedAt = 0;
  viewer = [](const Frame& f) {
    if (f.segment == 2 && closedAt == 0) {
      post(WM_CLOSE, 0);
      closedAt = frames.size();
    }
  };
  runTimeline();
  // The next frame takes WM_CLOSE (which posts the quit), the one after
  // takes the quit and is the last frame drawn.
  EXPECT_EQ(frames.size(), closedAt + 2);
  EXPECT_EQ(frames.back().segment, 2);
  EXPECT_TRUE(display::WindowInput.quitRequested);
  EXPECT_EQ(display::WindowInput.exitCode, 0);
  EXPECT_EQ(framesSampled(), frames.size());
  EXPECT_TRUE(audio.volumes().empty());
}

TEST_F(Runner, FrameHookCanStopTheRun) {
  startClock(100);
  stopAfterFrames = 40;
  runTimeline();
  EXPECT_EQ(frames.size(), 40u);
  EXPECT_EQ(framesSampled(), 40u);
  EXPECT_EQ(frames.back().segment, 1);
}

TEST_F(Runner, ShownFramesEndInOpaqueWhite) {
  startClock(100);
  stopAfterFrames = 1;
  glColor4f(0.5f, 0.5f, 0.5f, 0.5f);
  runTimeline();
  GLfloat colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_EQ(std::vector<float>(colour, colour + 4), (std::vector<float>{1, 1, 1, 1}));
}
