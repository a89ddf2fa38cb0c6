// sdl_process.cpp - process end, millisecond timer, the GL context query and
// the program's folder.
// Depends on SDL2 for the timer, the context query and the program's path.
#include "platform/platform.h"

#include <SDL.h>

#include <unistd.h>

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

namespace platform {

std::string programFolder() {
  char* base = SDL_GetBasePath();  // the executable's folder, with its separator
  if (!base) return "";
  std::string folder = base;
  SDL_free(base);
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

bool enterProgramFolder() {
  const std::string folder = programFolder();
  return !folder.empty() && chdir(folder.c_str()) == 0;
}

}  // namespace platform
