// win32_process.cpp - the system's millisecond clock, the GL context query,
// the program's folder and arguments in UTF-8, and the process's memory on
// Windows.
// Not here: the timer switch and the process end (process.cpp).
// Depends on kernel32 (K32GetProcessMemoryInfo there, so no psapi.dll),
// winmm (timeGetTime), opengl32 (wglGetCurrentContext, wglGetProcAddress),
// the C runtime's wide command-line split, and win32_text.cpp.
#include "platform/platform.h"
#include "platform/port.h"

#include "platform/win32/win32.h"
#include <mmsystem.h>
#include <psapi.h>

#include <malloc.h>

#include <cwchar>
#include <vector>

// The C runtime's own split of the command line in UTF-16, the one it made
// main's argv from in the code page: msvcrt.dll exports it, mingw-w64's
// headers do not declare it. CommandLineToArgvW would split the same way
// but brings shell32.dll.
extern "C" int __cdecl __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** environment, int expandWildcards,
                                      void* startupInfo);

namespace platform {
namespace {

// A path longer than this is not a folder the program can be started from.
constexpr DWORD MaxModulePath = 32768;

// The C runtime's record for its command-line split (msvcrt's _startupinfo).
struct StartupInfo {
  int newMode;  // _set_new_mode's setting; 0 leaves it as it is
};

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
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    if (length == 0) return "";
    // A full buffer means the name was cut short: try again with room.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    if (path.size() >= MaxModulePath) return "";
    path.resize(path.size() * 2);
  }
  std::string folder = utf8FromWide(path);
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
  return !folder.empty() && enterFolder(folder.c_str());
}

std::vector<std::string> programArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wideArgs = nullptr;
  wchar_t** environment = nullptr;
  StartupInfo startup{0};
  // No wildcard expansion: main's argv had none either (mingw-w64's default).
  if (__wgetmainargs(&count, &wideArgs, &environment, 0, &startup) != 0 || !wideArgs || count != argc) {
    // Not the split main saw: its arguments as they came, not guessed at.
    std::vector<std::string> args;
    for (int i = 0; argv && i < argc; ++i)
      if (argv[i]) args.emplace_back(argv[i]);
    return args;
  }
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i)
    args.push_back(wideArgs[i] ? utf8FromWide(wideArgs[i], wcslen(wideArgs[i])) : "");
  return args;
}

}  // namespace platform
