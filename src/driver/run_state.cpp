// run_state.cpp - the one run and its reset.
#include "driver/run_state.h"

#include "display/window.h"
#include "effects/random.h"

namespace driver {

// Keeps the run's state in one global and resets it together with the random generator and the
// display's input and quit globals.
RunState ShowRun;
DemoClockState& DemoClock = ShowRun.clock;

void resetRun() {
  ShowRun = RunState{};
  effects::resetRandom();
  display::WindowInput = display::InputState{};
}

}  // namespace driver
