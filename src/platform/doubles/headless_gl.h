// headless_gl.h - the one headless GL context of the test programs and the
// drawing benchmarks: 800 x 600 like the demo's window, double-buffered,
// 16-bit depth, 8-bit RGB without alpha or stencil, compatibility profile,
// on Linux on a hidden window of SDL's offscreen driver (unless
// SDL_VIDEODRIVER names another), so Mesa's llvmpipe draws without an X
// server (sdl/sdl_headless_gl.cpp); on Windows a WGL context drawing into a
// framebuffer object of that size and those buffers, since a window never
// shown has no pixels Windows promises to keep (win32/win32_headless_gl.cpp);
// in the web build none (web/web_headless_gl.cpp says why). Each system's
// part is port.h's.
//
// Made on first use and kept for the life of the process: the system releases
// it at exit (unloading the GL driver earlier only strands the driver's own
// allocations). Not here: the state a test resets between cases (the tests'
// support), the program's own window (display/window.h).
// Depends on the system's part (port.h): SDL2 and GL, WGL and framebuffer
// objects, or none in the web build.
#pragma once

#include "fixedgl/calls.h"

#include <string>

namespace platform {

constexpr int HeadlessGlWidth = 800;   // pixels, the demo's window
constexpr int HeadlessGlHeight = 600;  // pixels

// Makes the context (first call) and makes it current. False with a reason
// (SDL's own words) when no context can be had; every later call then fails
// the same way.
bool makeHeadlessGlCurrent(std::string& error);

// The same for a context of either kind (the ES 2.0 one on Linux only; on
// the other systems false, saying why): the test programs keep one of each,
// made on first use, so a test can draw the same scene through
// the system's GL 1.x and through the layer over ES 2.0. The dispatch record
// follows the context made current (the layer started in its context on
// first use); the one-argument form makes the GL 1.x one current.
bool makeHeadlessGlCurrent(fixedgl::Api api, std::string& error);

// Drops the current binding without closing the context (for code that asks
// whether a context is current); makeHeadlessGlCurrent binds it again.
void releaseHeadlessGl();

}  // namespace platform
