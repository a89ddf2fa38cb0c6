// web_process.cpp - the system's millisecond clock, the program's folder and
// the process's memory in the web build (emscripten, in a page or under
// node).
//
// The clock is the page's (performance.now through emscripten_get_now). A
// compiled program has no folder of its own: files are named relative to
// its virtual filesystem's current folder, so the program's folder is not
// known. Not here: the GL context queries, which belong with the web
// build's window (web_window.cpp).
// Depends on emscripten's libc and <emscripten.h>.
#include "platform/platform.h"
#include "platform/port.h"

#include <emscripten.h>
#include <emscripten/heap.h>

namespace platform {

// emscripten_get_now is milliseconds with a fraction since the page (or node)
// started; truncated to 32 bits it wraps as timeGetTime does.
uint32_t systemMilliseconds() { return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now())); }

// The heap only grows: freed memory stays with the allocator for reuse.
void releaseFreedMemory() {}

// The heap's size is as close to a peak as the web build can tell: it grows
// with the largest demand and never shrinks.
double peakMemoryMiB() { return double(emscripten_get_heap_size()) / (1024.0 * 1024.0); }

std::string programFolder() { return ""; }

bool enterProgramFolder() { return false; }

}  // namespace platform
