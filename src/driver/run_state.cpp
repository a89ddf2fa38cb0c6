// run_state.cpp - the one run and its reset.
#include "driver/run_state.h"

#include "display/window.h"
#include "effects/random.h"

#include <algorithm>
#include <iterator>

namespace driver {

// Keeps the run's state in one global and resets it together with the random generator and the
// display's input and quit globals.
RunState ShowRun;
DemoClockState& DemoClock = ShowRun.clock;

void resetRun() {
  // Assigns in place, so DemoClock stays bound to the live clock.
  ShowRun = RunState{};
  effects::resetRandom();
  // Left set, this would make shutDownDemo return the previous run's exit code.
  display::quitRequested = false;
  display::exitCode = 0;
  display::escapePresses = 0;
  std::fill(std::begin(display::KeyState), std::end(display::KeyState), uint8_t(0));
}

}  // namespace driver
