// sdl_process.cpp - process end, millisecond timer and the GL context query.
// Depends on SDL2 for the timer and the context query.
#include "platform/platform.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

ProcessEndHandler endHandler = nullptr;

// SDL's tick counter starts with the library; truncating it to 32 bits gives
// the same wrapping count that timeGetTime delivers.
uint32_t sdlMilliseconds() { return static_cast<uint32_t>(SDL_GetTicks64()); }

TimerSource timerSource = sdlMilliseconds;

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
  timerSource = source ? source : sdlMilliseconds;
  return previous;
}

bool glContextCurrent() { return SDL_GL_GetCurrentContext() != nullptr; }

}  // namespace platform
