// gl_context.cpp - the shared headless GL context of the tests.
#include "support/gl_context.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace testsupport {
namespace {

SDL_Window* window = nullptr;
SDL_GLContext context = nullptr;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "GL test context: %s: %s\n", what, SDL_GetError());
  std::abort();
}

}  // namespace

void ensureGlContext() {
  if (!window) {
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) fail("SDL video");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    window = SDL_CreateWindow("talvenhold tests", 0, 0, GlWidth, GlHeight,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) fail("window");
    context = SDL_GL_CreateContext(window);
    if (!context) fail("context");
  }
  if (SDL_GL_MakeCurrent(window, context) != 0) fail("make current");
}

void releaseGlContext() {
  if (window) SDL_GL_MakeCurrent(window, nullptr);
}

std::array<uint8_t, 4> readPixel(int x, int y) {
  std::array<uint8_t, 4> rgba{};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

std::vector<uint8_t> readFrame() {
  std::vector<uint8_t> rgba(size_t(GlWidth) * GlHeight * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, GlWidth, GlHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

void GlTest::SetUp() {
  ensureGlContext();
  glViewport(0, 0, GlWidth, GlHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  for (GLenum cap : {GL_LIGHTING, GL_BLEND, GL_CULL_FACE, GL_FOG, GL_TEXTURE_2D,
                     GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_DEPTH_TEST})
    glDisable(cap);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  glBindTexture(GL_TEXTURE_2D, 0);
  glColor4f(1, 1, 1, 1);
  glClearColor(0, 0, 0, 0);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

}  // namespace testsupport
