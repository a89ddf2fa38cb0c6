// Overlay cards: coverage of the view at the timeline's depths, additive
// blending by the colour's alpha, and the state a card leaves behind.
// Needs: offscreen-windows
#include "display/overlay_card.h"
#include "display/textures.h"
#include "display/window.h"
#include "support/gl_context.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>

using namespace display;
using testsupport::readPixel;

namespace {

// The demo's projection, a white texture as id 0, and a grey picture.
class OverlayCard : public testsupport::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    resizeViewport(testsupport::GlWidth, testsupport::GlHeight);
    glGenTextures(1, &TextureTable[0]);
    glBindTexture(GL_TEXTURE_2D, TextureTable[0]);
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps; with only level 0 uploaded the texture would
    // be incomplete and GL would draw as if texturing were off.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glEnable(GL_TEXTURE_2D);
    glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Source times its alpha is added to what is already there, so alpha 0 leaves the grey as it
    // was.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  }
  void TearDown() override {
    glDeleteTextures(1, &TextureTable[0]);
    // Zeroed so that no later test binds or deletes a name GL may have handed out again.
    TextureTable[0] = 0;
    glBlendFunc(GL_ONE, GL_ZERO);
  }
};

// Widened to int so the difference can go negative; the slack of 2 absorbs rounding, as 0.5 * 255
// is 127.5.
bool near(uint8_t value, int expected) { return std::abs(int(value) - expected) <= 2; }

}  // namespace

TEST_F(OverlayCard, AddsAlphaTimesColourOverTheWholeView) {
  struct Case {
    float depth;
    float alpha;
    bool coversCorners;
  };
  // At -27 the card no longer reaches the corners. The alpha 0 row expects false because its
  // corners stay at 51, far from the lit red of 179.
  const Case cases[] = {
      {-20.0f, 1.0f, true}, {-25.0f, 1.0f, true}, {-27.0f, 1.0f, false}, {-20.0f, 0.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor4f(0.5f, 0.25f, 0.0f, c.alpha);
    drawOverlayCard(0, c.depth);
    glFinish();
    const int lit[3] = {51 + 128, 51 + 64, 51};  // 0.2 grey plus the colour
    const auto centre = readPixel(400, 300);
    if (c.alpha > 0.0f) {
      EXPECT_TRUE(near(centre[0], lit[0]) && near(centre[1], lit[1]) && near(centre[2], lit[2]))
          << int(centre[0]) << " " << int(centre[1]) << " " << int(centre[2]);
    } else {
      EXPECT_TRUE(near(centre[0], 51) && near(centre[1], 51));
    }
    for (auto [x, y] : {std::pair{0, 0}, std::pair{799, 599}, std::pair{0, 599}}) {
      const auto corner = readPixel(x, y);
      EXPECT_EQ(near(corner[0], lit[0]), c.coversCorners) << x << "," << y;
    }
  }
}

TEST_F(OverlayCard, LeavesIdentityBlendOffLightingAndDepthOn) {
  // Each setting starts opposite to what is expected afterwards, so a card that left the state
  // alone would fail.
  glMatrixMode(GL_MODELVIEW);
  glTranslatef(1, 2, 3);
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  drawOverlayCard(0, -20.0f);
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  GLfloat m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  // Indices 0, 5, 10 and 15 are the diagonal of the 4x4 matrix.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
  GLint depth = 0;
  // Depth 1 is an empty stack: each push was matched by a pop.
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  EXPECT_EQ(depth, 1);
}

TEST_F(OverlayCard, IdOutsideTheTableBindsNoTexture) {
  for (int32_t id : {-1, 100, 1 << 30}) {
    drawOverlayCard(id, -20.0f);
    // SetUp left the white texture bound, so the first 0 shows that the call replaced it; -1 keeps
    // a failed query from passing.
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0) << id;
  }
}
