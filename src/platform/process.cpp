// process.cpp - the process end and the millisecond timer, each with the
// switch that lets tests and tools stand in for it. The system's clock is
// in sdl_process.cpp or win32_process.cpp.
// Depends on the C standard library only.
#include "platform/platform.h"
#include "platform/port.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

ProcessEndHandler endHandler = nullptr;
TimerSource timerSource = systemMilliseconds;

}  // namespace

void endProcess(int exitCode) {
  if (endHandler) endHandler(exitCode);
  std::fflush(nullptr);
  std::exit(exitCode);
}

ProcessEndHandler setProcessEndHandler(ProcessEndHandler handler) {
  ProcessEndHandler previous = endHandler;
  endHandler = handler;
  return previous;
}

uint32_t readMilliseconds() { return timerSource(); }

TimerSource setTimerSource(TimerSource source) {
  TimerSource previous = timerSource;
  timerSource = source ? source : systemMilliseconds;
  return previous;
}

}  // namespace platform
