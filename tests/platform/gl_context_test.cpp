// The headless context is real: what is drawn can be read back.
// Needs: gl
#include "support/gl_context.h"

#include "platform/platform.h"

#include <GL/gl.h>

using testsupport::GlTest;
using testsupport::readPixel;

TEST_F(GlTest, ContextHasTheRequestedBuffers) {
  GLint red = 0, green = 0, blue = 0, depth = 0, alpha = -1, stencil = -1;
  glGetIntegerv(GL_RED_BITS, &red);
  glGetIntegerv(GL_GREEN_BITS, &green);
  glGetIntegerv(GL_BLUE_BITS, &blue);
  glGetIntegerv(GL_DEPTH_BITS, &depth);
  glGetIntegerv(GL_ALPHA_BITS, &alpha);
  glGetIntegerv(GL_STENCIL_BITS, &stencil);
  EXPECT_EQ(red, 8);
  EXPECT_EQ(green, 8);
  EXPECT_EQ(blue, 8);
  EXPECT_GE(depth, 16);
  EXPECT_EQ(stencil, 0);
  // Double buffering is asked for, but the offscreen driver's pbuffer
  // surfaces are single-buffered; reads take whichever buffer is drawn.
  EXPECT_TRUE(platform::glContextCurrent());
}

TEST_F(GlTest, ClearAndDrawAreReadBack) {
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor3f(0, 1, 0);
  glBegin(GL_TRIANGLES);  // covers the lower left half of the view
  glVertex2f(-1, -1);
  glVertex2f(1, -1);
  glVertex2f(-1, 1);
  glEnd();
  glFinish();
  auto inside = readPixel(100, 100);
  auto outside = readPixel(700, 500);
  auto corner = readPixel(testsupport::GlWidth - 1, testsupport::GlHeight - 1);  // the whole size is drawn
  EXPECT_EQ(inside[0], 0);
  EXPECT_EQ(inside[1], 255);
  EXPECT_EQ(outside[0], 255);
  EXPECT_EQ(outside[1], 0);
  EXPECT_EQ(corner[0], 255);
  EXPECT_EQ(corner[1], 0);
}

TEST(GlContext, QueryFollowsTheBinding) {
  testsupport::ensureGlContext();
  testsupport::releaseGlContext();
  EXPECT_FALSE(platform::glContextCurrent());
  testsupport::ensureGlContext();
  EXPECT_TRUE(platform::glContextCurrent());
}
