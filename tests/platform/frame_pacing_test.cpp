// The swap pacing schedule, against a stand-in clock: where frames land, what
// a late frame does, and that nothing bursts.
#include "platform/frame_pacing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace platform;

namespace {

constexpr int64_t Ms = 1000000;  // nanoseconds
constexpr int64_t Period = 1000000000 / 60;

// Runs frames that each take the given work (ns) after the previous wait, on
// a display that does not wait; returns the moments each frame was let go.
std::vector<int64_t> run(FramePacer& pacer, const std::vector<int64_t>& work, int64_t start = 5 * Ms) {
  std::vector<int64_t> released;
  int64_t now = start;
  for (int64_t w : work) {
    now += w;
    const int64_t wake = paceFrame(pacer, now);
    EXPECT_GE(wake, now);  // never asks to go back in time
    now = wake;
    released.push_back(now);
  }
  return released;
}

}  // namespace

TEST(FramePacing, FastFramesLandOnTheTicksWithNoDrift) {
  FramePacer pacer = framePacer(60);
  ASSERT_EQ(pacer.periodNs, Period);
  const std::vector<int64_t> released = run(pacer, std::vector<int64_t>(3600, 2 * Ms));
  // The schedule starts at the first frame's end; every later frame waits
  // for its own tick of it, an hour of ticks later still on it.
  for (size_t i = 1; i < released.size(); ++i) ASSERT_EQ(released[i], released[0] + int64_t(i) * Period) << i;
}

TEST(FramePacing, AFrameNeverFollowsTheOneBeforeWithinAPeriod) {
  FramePacer pacer = framePacer(60);
  // Alternating 10 ms and 20 ms of work: every other frame misses its tick,
  // and the one after it still waits a whole period.
  std::vector<int64_t> work;
  for (int i = 0; i < 600; ++i) work.push_back(i % 2 ? 20 * Ms : 10 * Ms);
  const std::vector<int64_t> released = run(pacer, work);
  for (size_t i = 1; i < released.size(); ++i) {
    ASSERT_GE(released[i] - released[i - 1], Period) << i;
    // A late frame goes at once; a quick one waits for exactly its tick.
    ASSERT_EQ(released[i] - released[i - 1], i % 2 ? 20 * Ms : Period) << i;
  }
}

TEST(FramePacing, AFrameThatMissesATickRestartsTheScheduleWithoutABurst) {
  FramePacer pacer = framePacer(60);
  std::vector<int64_t> work(10, 1 * Ms);
  work.push_back(200 * Ms);  // a stall of twelve periods
  work.insert(work.end(), 10, 1 * Ms);
  const std::vector<int64_t> released = run(pacer, work);
  const int64_t stalled = released[10];
  EXPECT_EQ(stalled, released[9] + 200 * Ms);  // released at once, no wait
  // The frames after it keep a full period apart from the stall on: no
  // twelve frames racing to catch the lost ticks up.
  for (size_t i = 11; i < released.size(); ++i)
    EXPECT_EQ(released[i], stalled + int64_t(i - 10) * Period) << i;
}

TEST(FramePacing, NeverMoreFramesInASecondThanTicks) {
  // Work from 0 to 30 ms: any one-second window holds at most 60 releases
  // (and the fence post).
  FramePacer pacer = framePacer(60);
  std::vector<int64_t> work;
  uint32_t state = 12345;
  for (int i = 0; i < 2000; ++i) {
    state = state * 1103515245u + 12345u;
    work.push_back(int64_t((state >> 16) % 30) * Ms);
  }
  const std::vector<int64_t> released = run(pacer, work);
  for (size_t i = 0, j = 0; i < released.size(); ++i) {
    while (released[i] - released[j] >= 1000 * Ms) ++j;
    ASSERT_LE(i - j + 1, 61u) << i;
  }
}

TEST(FramePacing, AWaitingDisplayIsNotWaitedForTwiceAndOffMeansOff) {
  // A 60 Hz display's swap already ends on its ticks (a little late now and
  // then): the pacer adds nothing.
  FramePacer pacer = framePacer(60);
  int64_t now = 0;
  int64_t waited = 0;
  for (int i = 0; i < 120; ++i) {
    now += Period +
           (i % 3 == 0 ? 50000 : 0);  // the swap returns on the display's tick, a little late now and then
    const int64_t wake = paceFrame(pacer, now);
    waited += wake - now;
  }
  EXPECT_EQ(waited, 0);

  FramePacer off = framePacer(0);
  EXPECT_EQ(paceFrame(off, 123), 123);
  EXPECT_EQ(paceFrame(off, 124), 124);
}

namespace {

// A page: its swap ends at the display's next frame after the frame's work,
// and its sleep can only wait whole display frames, until the wake-up is
// within the page's slack (web_window.cpp's). The display's frames come
// every 1/hz s, each up to jitter early or late. Returns the moments frames
// were shown.
std::vector<int64_t> runOnDisplay(FramePacer& pacer, double hz, int64_t jitterNs, int64_t seconds,
                                  int64_t stallAtNs = -1) {
  constexpr int64_t Slack = 3 * Ms;
  constexpr int64_t Work = 2 * Ms;
  const double frameNs = 1e9 / hz;
  uint32_t state = 2027;
  int64_t k = 0;
  const auto nextDisplayFrame = [&](int64_t now) {
    for (;;) {
      state = state * 1103515245u + 12345u;
      const int64_t wobble = jitterNs ? int64_t((state >> 8) % uint32_t(2 * jitterNs + 1)) - jitterNs : 0;
      const int64_t at = int64_t(double(++k) * frameNs) + wobble;
      if (at > now) return at;
    }
  };
  std::vector<int64_t> shown;
  int64_t now = 0;
  bool stalled = false;
  while (now < seconds * 1000 * Ms) {
    now += Work;
    if (stallAtNs >= 0 && !stalled && now >= stallAtNs) now += 200 * Ms, stalled = true;
    now = nextDisplayFrame(now);
    shown.push_back(now);
    const int64_t wake = paceFrame(pacer, now);
    while (wake - now > Slack) now = nextDisplayFrame(now);
  }
  return shown;
}

size_t mostInASecond(const std::vector<int64_t>& shown) {
  size_t most = 0;
  for (size_t i = 0, j = 0; i < shown.size(); ++i) {
    while (shown[i] - shown[j] >= 1000 * Ms) ++j;
    most = std::max(most, i - j + 1);
  }
  return most;
}

}  // namespace

TEST(FramePacing, WhereSleepsEndAtDisplayFramesEveryDisplayHoldsThePace) {
  // 60 frames a second on any display from 60 Hz up, every display frame on
  // a slower one, and never a burst: a pacer that restarted on every late
  // frame showed 54 on a 62 Hz display and 50 on a 75 Hz one.
  struct Case {
    double hz;
    int64_t jitterNs;
    double fewestPerSecond, mostPerSecond;
  };
  const Case cases[] = {
      {59.9, 0, 59.8, 59.95},      {60.0, 1 * Ms, 59.9, 60.05},  {60.2, 0, 59.9, 60.05},
      {61.0, 1 * Ms, 59.9, 60.05}, {62.0, 0, 59.9, 60.05},       {75.0, 1 * Ms, 59.9, 60.05},
      {120.0, 0, 59.9, 60.05},     {144.0, 1 * Ms, 59.9, 60.05},
  };
  constexpr int64_t Seconds = 60;
  for (const Case& c : cases) {
    FramePacer pacer = framePacer(60, true);
    const std::vector<int64_t> shown = runOnDisplay(pacer, c.hz, c.jitterNs, Seconds);
    const double perSecond = double(shown.size()) / double(Seconds);
    EXPECT_GE(perSecond, c.fewestPerSecond) << c.hz << " Hz";
    EXPECT_LE(perSecond, c.mostPerSecond) << c.hz << " Hz";
    EXPECT_LE(mostInASecond(shown), 62u) << c.hz << " Hz";
  }
}

TEST(FramePacing, WhereSleepsEndAtDisplayFramesAStallStillRestartsTheSchedule) {
  // A stall of twelve periods on a 120 Hz display: the frame after it goes
  // at once (the schedule starts again from it), and the ones after that
  // come a period apart, not twelve at once to catch the lost ticks up.
  FramePacer pacer = framePacer(60, true);
  const std::vector<int64_t> shown = runOnDisplay(pacer, 120.0, 0, 3, 1000 * Ms);
  size_t stall = 1;
  while (stall < shown.size() && shown[stall] - shown[stall - 1] < 100 * Ms) ++stall;
  ASSERT_LT(stall + 10, shown.size());
  for (size_t i = stall + 2; i < stall + 10; ++i)
    EXPECT_GE(shown[i] - shown[i - 1], Period - Ms / 2) << i;  // display frames of 8.33 ms: 16.67 apart
}
