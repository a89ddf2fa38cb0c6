// win32_process.cpp - the system's millisecond clock, the GL context query,
// the program's folder, and the process's memory on Windows.
// Not here: the timer switch and the process end (process.cpp).
// Depends on kernel32 (K32GetProcessMemoryInfo there, so no psapi.dll),
// winmm (timeGetTime) and opengl32 (wglGetCurrentContext, wglGetProcAddress).
#include "platform/platform.h"
#include "platform/system.h"

#include "platform/win32.h"
#include <mmsystem.h>
#include <psapi.h>

#include <malloc.h>

#include <vector>

namespace platform {
namespace {

// A path longer than this is not a folder the program can be started from.
constexpr DWORD MaxModulePath = 32768;

}  // namespace

// timeGetTime itself: milliseconds since Windows started, wrapping at 2^32
// as the callers expect.
uint32_t systemMilliseconds() { return uint32_t(timeGetTime()); }

bool glContextCurrent() { return wglGetCurrentContext() != nullptr; }

void* glProcAddress(const char* name) { return reinterpret_cast<void*>(wglGetProcAddress(name)); }

// The C runtime's heap gives its free blocks back to the system.
void releaseFreedMemory() { _heapmin(); }

double peakMemoryMiB() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0.0;
  return double(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
}

std::string programFolder() {
  std::vector<char> path(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameA(nullptr, path.data(), DWORD(path.size()));
    if (length == 0) return "";
    // A full buffer means the name was cut short: try again with room.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    if (path.size() >= MaxModulePath) return "";
    path.resize(path.size() * 2);
  }
  std::string folder(path.begin(), path.end());
  const size_t separator = folder.find_last_of("\\/");
  if (separator == std::string::npos) return "";
  folder.resize(separator);
  // The root of a drive keeps its separator: "C:" alone names the drive's
  // current directory, not its root.
  if (folder.size() == 2 && folder[1] == ':') folder += '\\';
  return folder;
}

bool enterProgramFolder() {
  const std::string folder = programFolder();
  return !folder.empty() && SetCurrentDirectoryA(folder.c_str()) != 0;
}

}  // namespace platform
