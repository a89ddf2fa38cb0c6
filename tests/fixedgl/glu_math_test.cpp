// glu_math_test.cpp - the layer's CPU arithmetic against GL and GLU
// themselves, in the GL 1.x test context: the mipmap levels
// gluBuild2DMipmaps makes and the images gluScaleImage makes, byte for
// byte, and the matrices of glRotatef, glTranslatef, gluPerspective and
// gluLookAt.
// Uses the system's GL directly (glGetTexImage is no call of the subset).
// Needs: es2
#include "fixedgl/glu_math.h"
#include "support/gl_context.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A linear congruential generator whose unsigned arithmetic wraps, so a given seed yields the same
// bytes on each run. The byte is taken from bits 16 to 23 because the lowest bits of such a
// generator repeat after very few steps.
std::vector<uint8_t> noise(int width, int height, unsigned seed) {
  std::vector<uint8_t> bytes(size_t(width) * size_t(height) * 3);
  for (uint8_t& b : bytes) {
    seed = seed * 1103515245u + 12345u;
    b = uint8_t(seed >> 16);
  }
  return bytes;
}

// The images here are tightly packed, and a level one pixel wide has rows of only 3 bytes. Any
// larger alignment would make GL and GLU skip bytes between rows, so both directions are set to 1
// and then put back to GL's default of 4.
class GluMath : public testsupport::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
  }
  void TearDown() override {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
  }
};

// Each of our levels is made from our previous one, not from GLU's, so the whole chain has to
// agree. The assertion stops at the first level that differs. Sizes such as 8x1 and 2x128 cover
// levels where one side has reached 1 while the other is still being halved.
TEST_F(GluMath, EveryMipmapLevelIsTheOneGluBuilds) {
  const int sizes[][2] = {{64, 32}, {16, 16}, {8, 1}, {1, 4}, {2, 128}};
  for (const auto& size : sizes) {
    const int width = size[0], height = size[1];
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    const std::vector<uint8_t> image = noise(width, height, unsigned(width * 31 + height));
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    ASSERT_EQ(gluBuild2DMipmaps(GL_TEXTURE_2D, 3, width, height, GL_RGB, GL_UNSIGNED_BYTE, image.data()), 0);
    std::vector<uint8_t> ours = image;
    int w = width, h = height, levels = 0;
    for (int level = 0;; ++level) {
      std::vector<uint8_t> theirs(size_t(w) * size_t(h) * 3);
      glGetTexImage(GL_TEXTURE_2D, level, GL_RGB, GL_UNSIGNED_BYTE, theirs.data());
      ASSERT_EQ(ours, theirs) << "level " << level;
      ++levels;
      // Leaves before halving, so halveImage is not asked to shrink a 1x1 image.
      if (w == 1 && h == 1) break;
      ours = fixedgl::halveImage(3, w, h, ours.data());
      w = w > 1 ? w / 2 : 1;
      h = h > 1 ? h / 2 : 1;
    }
    // The longer side decides the number of levels: 64x32 goes through 64, 32, 16, 8, 4, 2, 1 and
    // needs 7.
    int expected = 1;
    for (int side = std::max(width, height); side > 1; side /= 2) ++expected;
    EXPECT_EQ(levels, expected);
    glDeleteTextures(1, &name);
  }
}

TEST_F(GluMath, ScaledImagesAreTheOnesGluScales) {
  // The cases enlarge both sides, shrink both, do one of each (3x5 to 4x4), and halve exactly.
  const int cases[][4] = {
      {3, 5, 4, 4}, {100, 60, 128, 64}, {7, 7, 8, 8}, {300, 20, 256, 16}, {64, 64, 32, 32}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c[0]) + "x" + std::to_string(c[1]) + " to " + std::to_string(c[2]) + "x" +
                 std::to_string(c[3]));
    const std::vector<uint8_t> in = noise(c[0], c[1], unsigned(c[0] + c[1] * 7));
    std::vector<uint8_t> theirs(size_t(c[2]) * size_t(c[3]) * 3), ours(theirs.size());
    ASSERT_EQ(gluScaleImage(GL_RGB, c[0], c[1], GL_UNSIGNED_BYTE, in.data(), c[2], c[3], GL_UNSIGNED_BYTE,
                            theirs.data()),
              0);
    fixedgl::scaleImage(3, c[0], c[1], in.data(), c[2], c[3], ours.data());
    EXPECT_EQ(ours, theirs);
  }
}

TEST_F(GluMath, RowsAreUnpackedWithTheirAlignment) {
  // 3 pixels of 3 bytes: rows of 9 bytes start every 12 at alignment 4.
  const uint8_t padded[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xEE, 0xEE, 0xEE, 10, 11, 12, 13, 14, 15, 16, 17, 18};
  // The second row starts at byte 12. The last row carries no padding, so the input is 9 + 3 + 9 =
  // 21 bytes long and must not be read beyond that. A copied 0xEE would show up in the result.
  const std::vector<uint8_t> tight = fixedgl::tightRows(padded, 3, 2, 3, 4);
  EXPECT_EQ(tight, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}));
}

// The tolerance is absolute near zero and relative for large elements: 1e-5 for an expected 0,
// 1e-4 for an expected 9.
void expectMatrix(const float* ours, const float* theirs) {
  for (int i = 0; i < 16; ++i)
    EXPECT_NEAR(ours[i], theirs[i], 1e-5 * (1.0 + std::fabs(theirs[i]))) << "element " << i;
}

TEST_F(GluMath, TheMatricesAreGlsAndGlus) {
  glMatrixMode(GL_MODELVIEW);
  float theirs[16], ours[16], step[16];

  glLoadIdentity();
  // The modelview serves here only as a place to build the matrix and read it back.
  gluPerspective(65.0, 4.0 / 3.0, double(0.1f), 100.0);
  glGetFloatv(GL_MODELVIEW_MATRIX, theirs);
  fixedgl::perspective(ours, 65.0, 4.0 / 3.0, double(0.1f), 100.0);
  expectMatrix(ours, theirs);

  glLoadIdentity();
  gluLookAt(3.0, 4.0, 12.0, -1.0, 0.5, 0.0, 0.1, 1.0, 0.0);
  glRotatef(37.0f, 0.3f, 1.0f, -0.2f);
  glRotatef(-90.0f, 0.0f, 0.0f, 1.0f);
  glTranslatef(1.5f, -2.0f, 0.25f);
  glGetFloatv(GL_MODELVIEW_MATRIX, theirs);
  const double eye[3] = {3, 4, 12}, centre[3] = {-1, 0.5, 0}, up[3] = {0.1, 1, 0};
  fixedgl::lookAt(ours, eye, centre, up);
  // The axis is not of unit length. glRotatef normalises it, so rotation has to do the same to
  // match.
  fixedgl::rotation(step, 37.0, 0.3f, 1.0f, -0.2f);
  // GL multiplies each new transform onto the right of the current matrix, so the steps must
  // follow the order of the GL calls above. The result overwrites the left operand, so multiply
  // has to work when they share storage.
  fixedgl::multiply(ours, ours, step);
  fixedgl::rotation(step, -90.0, 0, 0, 1);
  fixedgl::multiply(ours, ours, step);
  fixedgl::translation(step, 1.5, -2.0, 0.25);
  fixedgl::multiply(ours, ours, step);
  expectMatrix(ours, theirs);
  glLoadIdentity();

  // A rigid motion's normal matrix is its own rotation.
  float normal[9];
  fixedgl::normalMatrix(ours, normal);
  // Both matrices are stored by column, with a stride of 3 in the normal matrix and 4 in ours, so
  // the translation and the bottom row are left out.
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) EXPECT_NEAR(normal[c * 3 + r], ours[c * 4 + r], 1e-5);
}

}  // namespace
