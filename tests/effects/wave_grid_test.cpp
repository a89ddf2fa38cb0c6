// The wave grid's vertices, read back from GL's current attributes, the
// rippling-tube tables, and the random generator it shares with the clouds.
// Needs: gl
#include "effects/random.h"
#include "effects/wave_grid.h"

#include "support/gl_context.h"

#include <GL/gl.h>

#include <array>
#include <cmath>

using namespace effects;

namespace {

struct Emitted {
  float s, t;
  float grey;
  float x, y, z;
};

// waveGridVertex outside glBegin/glEnd leaves its texture coordinate and
// colour current, where they can be read back.
Emitted emit(int i, int j) {
  waveGridVertex(i, j);
  Emitted e{};
  float tex[4], colour[4];
  glGetFloatv(GL_CURRENT_TEXTURE_COORDS, tex);
  glGetFloatv(GL_CURRENT_COLOR, colour);
  e.s = tex[0], e.t = tex[1], e.grey = colour[0];
  return e;
}

void setTables(double radius, double centre, double offset) {
  for (int i = 0; i < WaveRows; ++i)
    waveRadius[i] = radius, waveCentreX[i] = centre, waveTexOffset[i] = offset;
}

// Vertex positions through GL feedback: what the grid really sends.
std::vector<float> feedbackPositions(void (*draw)()) {
  std::vector<float> buffer(200000);
  glFeedbackBuffer(GLsizei(buffer.size()), GL_3D, buffer.data());
  glRenderMode(GL_FEEDBACK);
  draw();
  const GLint used = glRenderMode(GL_RENDER);
  buffer.resize(used > 0 ? size_t(used) : 0);
  return buffer;
}

class WaveGridTest : public testsupport::GlTest {
 protected:
  void TearDown() override { setTables(0, 0, 0); }
};

}  // namespace

TEST_F(WaveGridTest, VertexColumn32RepeatsColumn0WithTheTextureThreeFurther) {
  setTables(1.0, 0.0, 0.25);
  const Emitted first = emit(5, 0);
  const Emitted last = emit(5, 32);
  EXPECT_FLOAT_EQ(first.s, 0.25f);
  EXPECT_FLOAT_EQ(last.s, 3.25f);
  EXPECT_FLOAT_EQ(first.t, float(5 * 0.09375));
  EXPECT_EQ(first.grey, last.grey);
  const Emitted quarter = emit(5, 8);  // sin(8 * 3pi / 32) * 1.2 with the grid's pi
  EXPECT_FLOAT_EQ(quarter.grey, float(std::sin(8 * 3.141592 * 3.0 / 32.0) * 1.2));
}

TEST_F(WaveGridTest, RowsAreCirclesOfTheTableRadiusStackedUpY) {
  // Identity matrices: feedback reports window coordinates of clip space
  // (-1..1 -> 0..800, 0..600), so positions are checked on a unit tube scaled down.
  setTables(0.5, 0.25, 0.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glScalef(1.0f, 0.1f, 1.0f);
  const auto fb = feedbackPositions(drawWaveGrid);
  // Feedback lists polygons as token, vertex count, then x, y, z per vertex;
  // the driver may split each quad into two triangles.
  std::vector<std::array<float, 3>> vertices;
  size_t polygons = 0;
  for (size_t p = 0; p + 1 < fb.size(); ++polygons) {
    ASSERT_EQ(fb[p], float(GL_POLYGON_TOKEN));
    const size_t n = size_t(fb[p + 1]);
    for (size_t k = 0; k < n; ++k)
      vertices.push_back({fb[p + 2 + 3 * k], fb[p + 3 + 3 * k], fb[p + 4 + 3 * k]});
    p += 2 + 3 * n;
  }
  EXPECT_TRUE(polygons == 992 || polygons == 2 * 992) << polygons;
  auto winX = [](double x) { return float((x + 1.0) * 400.0); };
  auto winY = [](double y) { return float((y + 1.0) * 300.0); };
  auto sent = [&](double x, double y) {
    for (const auto& v : vertices)
      if (std::abs(v[0] - winX(x)) < 1e-3 && std::abs(v[1] - winY(y)) < 1e-3) return true;
    return false;
  };
  const double a = 2 * 3.141592 / 32.0;
  EXPECT_TRUE(sent(0.5 + 0.25, 0.0));                   // row 0, column 0: cos(0) * r + centre
  EXPECT_TRUE(sent(0.75, 0.171875 * 0.1));              // row 1: one row step up
  EXPECT_TRUE(sent(std::cos(a) * 0.5 + 0.25, 0.0));     // column 1
  EXPECT_TRUE(sent(0.25, 30 * 0.171875 * 0.1));         // column 8: a quarter turn, x = centre
  EXPECT_FALSE(sent(0.5 + 0.25, 32 * 0.171875 * 0.1));  // no row 32
}

TEST_F(WaveGridTest, ZeroTablesDrawNothingVisible) {
  setTables(0, 0, 0);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor3f(1, 1, 1);
  drawWaveGrid();
  glFinish();
  const auto frame = testsupport::readFrame();
  long lit = 0;
  for (size_t p = 0; p < frame.size(); p += 4) lit += frame[p] + frame[p + 1] + frame[p + 2];
  EXPECT_EQ(lit, 0);
}

TEST(WaveTables, RipplingTubeStaysAroundTheAxisAndMovesWithTime) {
  fillWaveTables(0.0f);
  double before[WaveRows];
  for (int i = 0; i < WaveRows; ++i) {
    before[i] = waveRadius[i];
    EXPECT_GT(waveRadius[i], 0.5);
    EXPECT_LT(waveRadius[i], 1.5);
    EXPECT_LT(std::abs(waveCentreX[i]), 0.5);
  }
  EXPECT_NE(waveRadius[0], waveRadius[8]);  // it ripples along its length
  fillWaveTables(20.0f);
  EXPECT_NE(waveRadius[3], before[3]);  // and in time
  EXPECT_DOUBLE_EQ(waveTexOffset[0], 20.0 * 0.01);
  setTables(0, 0, 0);
}

TEST(Random, ClassicSequenceAndScaling) {
  resetRandom();
  EXPECT_EQ(drawRandom(), 41);
  EXPECT_EQ(drawRandom(), 18467);
  EXPECT_EQ(drawRandom(), 6334);
  resetRandom();
  EXPECT_EQ(randomScaled(32768.0f), 41.0f);
  EXPECT_FLOAT_EQ(randomScaled(1.0f), float(18467 / 32768.0));
  resetRandom();
}
