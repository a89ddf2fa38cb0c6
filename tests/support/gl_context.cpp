// gl_context.cpp - the shared headless GL context of the tests.
#include "support/gl_context.h"

#include "platform/doubles/headless_gl.h"
#include "support/capabilities.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace testsupport {

// Gives tests a shared headless GL context, a known starting state and pixel read-back. The
// fixture gets the context first and resets state afterwards, since GL calls need a current
// context; failing to get one there aborts the program.
bool useGlContext(fixedgl::Api api, std::string& error) { return platform::makeHeadlessGlCurrent(api, error); }

void ensureGlContext() {
  std::string error;
  if (!useGlContext(fixedgl::Api::Gl1, error)) {
    std::fprintf(stderr, "GL test context: %s\n", error.c_str());
    std::abort();
  }
}

void releaseGlContext() { platform::releaseHeadlessGl(); }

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
  // The skip returns from SetUp, so no GL call below runs without a context.
  TALV_SKIP_UNLESS(SystemCanDraw, "draw: there is no GL context");
  ensureGlContext();
  glViewport(0, 0, GlWidth, GlHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  for (GLenum cap : {GL_LIGHTING, GL_BLEND, GL_CULL_FACE, GL_FOG, GL_TEXTURE_2D, GL_TEXTURE_GEN_S,
                     GL_TEXTURE_GEN_T, GL_DEPTH_TEST})
    glDisable(cap);
  // glClear obeys the depth mask, so writing must be on before the clear below, or the depth
  // buffer would keep an earlier test's values.
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  glBindTexture(GL_TEXTURE_2D, 0);
  glColor4f(1, 1, 1, 1);
  glClearColor(0, 0, 0, 0);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

}  // namespace testsupport
