// main.cpp - the demo's entry: start-up, the eight segments, shutdown.
// Arguments are ignored. The content is read beside the executable, however
// the program was started. Exit code 1 after a start-up failure (it has been
// shown), otherwise 0 (or the quit message's code when the window closed).
#include "driver/entry.h"
#include "driver/runner.h"
#include "platform/platform.h"

int main() {
  platform::enterProgramFolder();  // where it cannot, the current folder serves
  if (const int failed = driver::startDemo()) return failed;
  driver::runTimeline();
  return driver::shutDownDemo();
}
