// The swap pacing schedule, against a stand-in clock: where frames land, what
// a late frame does, and that nothing bursts.
#include "platform/frame_pacing.h"

#include <gtest/gtest.h>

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
