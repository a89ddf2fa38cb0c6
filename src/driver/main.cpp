// main.cpp - the demo's entry: start-up, the eight segments, shutdown.
// Arguments are ignored. Exit code 1 after a start-up failure (it has been
// shown), otherwise 0 (or the quit message's code when the window closed).
#include "driver/entry.h"
#include "driver/runner.h"

int main() {
  if (const int failed = driver::startDemo()) return failed;
  driver::runTimeline();
  return driver::shutDownDemo();
}
