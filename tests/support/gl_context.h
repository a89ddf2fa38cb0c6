// gl_context.h - a real Mesa GL context for tests, headless.
//
// The context is the platform doubles' headless one (platform/doubles/
// headless_gl.h: SDL's offscreen driver or WGL, llvmpipe, 800 x 600), made
// once per test program and kept current; GlTest resets the state that tests
// commonly touch. The one place the tests make a context current: GlTest,
// the layer's tests drawing both ways and the GLU arithmetic's tests
// (tests/fixedgl) come through it; only the platform's own test of what is
// current (win32_process_test) asks the doubles directly.
// Depends on platform/doubles/headless_gl.h; declares no GL call, so that
// code on the system's <GL/gl.h> and code on the GL subset can both use it.
#pragma once

#include "platform/doubles/headless_gl.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

constexpr int GlWidth = platform::HeadlessGlWidth;
constexpr int GlHeight = platform::HeadlessGlHeight;

// Opens the shared context on first use (aborts the test program with a
// clear message when no context can be had) and makes it current.
void ensureGlContext();
// The same for a context of either kind (the ES 2.0 one on Linux only), the
// GL subset's record following it; false with the reason when it cannot be
// had, for tests that fail on their own.
bool useGlContext(fixedgl::Api api, std::string& error);
// Drops the shared context's current binding and makes it current again
// (for code that asks whether a context is current).
void releaseGlContext();

// RGBA bytes of the buffer being drawn: one pixel, or the whole frame bottom row first.
std::array<uint8_t, 4> readPixel(int x, int y);
std::vector<uint8_t> readFrame();

// Base fixture: a current context with GL's initial state for what the
// tests here use (matrices identity, lighting, blending, culling, fog,
// texturing and texture generation off, depth test off, colour white).
class GlTest : public ::testing::Test {
 protected:
  void SetUp() override;
};

}  // namespace testsupport
