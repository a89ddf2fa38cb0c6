// sdl_process.cpp - the system's millisecond clock, the GL context query,
// the program's folder, and the process's memory on Linux.
// Depends on SDL2 for the clock, the context query and the program's path,
// and on glibc's malloc_trim.
#include "platform/platform.h"
#include "platform/port.h"

#include <SDL.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

namespace platform {

// SDL's tick counter starts with the library; truncating it to 32 bits gives
// the same wrapping count that timeGetTime delivers.
uint32_t systemMilliseconds() { return static_cast<uint32_t>(SDL_GetTicks64()); }

void releaseFreedMemory() { malloc_trim(0); }

double peakMemoryMiB() {
  struct rusage usage {};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0.0;
  return double(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

bool glContextCurrent() { return SDL_GL_GetCurrentContext() != nullptr; }

void* glProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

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
