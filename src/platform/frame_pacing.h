// frame_pacing.h - the schedule that holds buffer swaps to a steady pace.
//
// Ticks fall every `period` from where the schedule started, reckoned from
// that start rather than from the last wake-up, so the small lateness of
// every sleep does not add up into drift over a long run. A frame that ends
// before its tick waits for it (sleeping, never spinning). A frame that ends
// after it has missed it: it goes on at once and the schedule restarts from
// it, instead of letting the frames that follow race to catch up. So where
// a sleep ends when asked, two frames are always a period or more apart,
// whether or not the display waits for its own refresh.
// Where a sleep can end only at one of the display's frames (a page's
// animation frames), a frame is let go up to a display frame after its tick
// whenever the tick falls between two, and that lateness is the sleep's,
// not the frame's: such a pacer keeps its schedule for a frame late by less
// than a period (the next is due a period after the tick it missed) and
// restarts it only after a longer stall. (Restarting on every late frame
// would have a display a little faster than the pace, 61 or 62 Hz, show 54
// to 56 frames a second, and one at 75 Hz show 50.)
// Not here: the clock and the sleep (each system's window file gives them to
// window.cpp, which keeps the pacer).
// Depends on nothing.
#pragma once

#include <cstdint>

namespace platform {

struct FramePacer {
  int64_t periodNs = 0;    // time between ticks; 0 or less: no pacing
  int64_t nextTickNs = 0;  // the tick the next frame waits for (valid once started)
  int64_t keepLateNs = 0;  // a frame ending at most this long after its tick keeps the schedule
  bool started = false;    // a frame has ended since the schedule (re)started
};

// A pacer for framesPerSecond ticks a second (0 or less: no pacing);
// sleepsEndAtDisplayFrames for a system whose sleeps end only at the
// display's frames (a frame late by less than a period keeps the schedule).
FramePacer framePacer(int framesPerSecond, bool sleepsEndAtDisplayFrames = false);

// Called when a frame has ended (after its swap) at nowNs: the moment to
// sleep until before the next frame begins (nowNs when there is no waiting),
// and the schedule moved on by one tick.
int64_t paceFrame(FramePacer& pacer, int64_t nowNs);

}  // namespace platform
