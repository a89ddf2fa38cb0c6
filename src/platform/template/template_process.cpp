// template_process.cpp - the template port's clock, program folder and
// memory (port.h: systemMilliseconds, programFolder, enterProgramFolder,
// releaseFreedMemory, peakMemoryMiB).
// A port reads a millisecond count that never goes back (wrapping at 2^32
// as timeGetTime does), names the folder of the running executable, hands
// freed memory back to the system where its allocator can, and reads the
// process's peak resident set. The template's clock stands still, so the
// show would never move on: a port's first real call.
// Depends on nothing.
#include "platform/platform.h"
#include "platform/port.h"

namespace platform {

uint32_t systemMilliseconds() { return 0; }

std::string programFolder() { return ""; }  // "" means the system does not say

bool enterProgramFolder() { return false; }  // nothing changed

void releaseFreedMemory() {}

double peakMemoryMiB() { return 0.0; }  // 0 means the system does not say

}  // namespace platform
