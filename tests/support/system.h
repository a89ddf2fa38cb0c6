// system.h - the little the test programs' entry and fixtures need from the
// operating system, one file per system (system_posix.cpp,
// system_win32.cpp; the web build's is system_posix.cpp), so that the
// support's other files build on every system.
// Depends on nothing.
#pragma once

namespace testsupport {

// Sets an environment variable unless it is set already (the caller's
// choice wins).
void setEnvironmentDefault(const char* name, const char* value);

// Makes the test program headless: no window shown to a viewer and no box
// waiting for a click, unless the caller chose otherwise. Linux: SDL's
// offscreen video and dummy audio drivers. Windows: boxes go to standard
// error through the console presenter (tests of the real MessageBox install
// the system's presenter themselves).
void makeHeadless();

}  // namespace testsupport
