// headless_gl_system.h - what each system gives the headless context's
// portable half (headless_gl.cpp, which opens it once and keeps why it
// could not be): sdl_headless_gl.cpp on Linux, win32_headless_gl.cpp on
// Windows. Inside src/platform/doubles only.
// Depends on nothing.
#pragma once

#include <string>

namespace platform {

// Makes the context and what it draws into as headless_gl.h describes them.
// Called once; false with a reason when either cannot be had.
bool systemOpenHeadlessGl(std::string& error);

// Makes the opened context current; false with a reason when it cannot be.
bool systemBindHeadlessGl(std::string& error);

// Releases the opened context from the calling thread.
void systemReleaseHeadlessGl();

}  // namespace platform
