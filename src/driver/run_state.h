// run_state.h - the show's per-run state in one record: what a run of the
// timeline changes as it plays, apart from the content's records, the random
// generator (effects/random.h), the window's messages and GL.
//
// There is one run in the process (ShowRun); the demo clock DemoClock is its
// clock. A tool's checkpoint (show.h) copies the record whole, so a field
// added here is carried without further ado; resetRun starts a run afresh
// (a tool that plays the show again, a test), the generator and the
// window's message state included.
// Depends on clock.h for the clock's record and on the display window.
#pragma once

#include "driver/clock.h"

#include <cstdint>

namespace driver {

struct RunState {
  DemoClockState clock;      // the demo clock; DemoClock names it
  int32_t segmentStart = 0;  // S: demo time (tenths) truncated toward zero before the segment's first frame
  float fadeLevel = 0.0f;    // A: alpha of the card being faded (title fade-in, segment-start fades)
};

extern RunState ShowRun;

// Everything a run starts from: ShowRun as constructed, the generator in its
// initial state, no quit message taken (exit code 0), no Escape press
// waiting and no key down.
void resetRun();

}  // namespace driver
