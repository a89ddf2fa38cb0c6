// gl_context.h - a real Mesa GL context for tests, headless.
//
// SDL's offscreen video driver gives an OpenGL compatibility context on
// llvmpipe without an X server. The context is made once per test program
// (800 x 600, double buffered, 16-bit depth, 8-bit RGB, no alpha or stencil)
// and stays current; GlTest resets the state that tests commonly touch.
// Depends on SDL2 and GL.
#pragma once

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <vector>

namespace testsupport {

constexpr int GlWidth = 800;
constexpr int GlHeight = 600;

// Opens the shared context on first use (aborts the test program with a
// clear message when no context can be had) and makes it current.
void ensureGlContext();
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
