// Camera-facing quads in a real context: they face the viewer under any
// modelview, map the texture mirrored about its diagonal, wind
// counter-clockwise, and leave colour and depth mask as each kind promises.
// Needs: gl
#include "scene/billboard.h"

#include "render_fixture.h"
#include "scene/scene.h"
#include "support/gl_context.h"

#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using geometry::Vector;
using rendertest::Box;
using rendertest::litBox;
using rendertest::makeQuadrantTexture;
using testsupport::GlHeight;
using testsupport::GlWidth;
using testsupport::readPixel;

Vector at(float x, float y, float z, float w = 0.0f) {
  Vector v;
  v.set(x, y, z, w);
  return v;
}

class Billboard : public testsupport::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    glMatrixMode(GL_PROJECTION);
    gluPerspective(65.0, 800.0 / 600.0, 0.1, 100.0);
    glMatrixMode(GL_MODELVIEW);
  }
  void TearDown() override {  // the context is shared with the next test
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glCullFace(GL_BACK);
    glDepthMask(GL_TRUE);
  }

  // Window coordinates of an eye-space point under the current projection.
  static std::array<double, 2> project(double ex, double ey, double ez) {
    double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double projection[16];
    GLint viewport[4];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    double wx, wy, wz;
    gluProject(ex, ey, ez, identity, projection, viewport, &wx, &wy, &wz);
    return {wx, wy};
  }
};

// The fixture's quadrant texture, shown as it is (not modulated by the colour).
GLuint makeReplacingQuadrantTexture() {
  const GLuint name = makeQuadrantTexture();
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glEnable(GL_TEXTURE_2D);
  return name;
}

TEST_F(Billboard, FacesTheViewerUnderAnyRotationAndCoversTheExpectedSquare) {
  // Drawn one after another, so a matrix kept from an earlier quad shows.
  struct Case {
    float yaw, pitch, roll;  // degrees of the modelview rotation
    Vector centre;           // model coordinates
  };
  const Case cases[] = {
      {0, 0, 0, at(0, 0, 0)},
      {40, 30, 0, at(1, -0.5f, 2)},
      {-70, 10, 25, at(-1.5f, 1, 0.5f)},
      {120, -60, 80, at(0.5f, 0.5f, -1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yaw);
    glClear(GL_COLOR_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(0, 0, -10);
    glRotatef(c.yaw, 0, 1, 0);
    glRotatef(c.pitch, 1, 0, 0);
    glRotatef(c.roll, 0, 0, 1);
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // The centre in eye space; the quad must span +-1 around it in eye x and y.
    const double ex = m[0] * c.centre.x + m[4] * c.centre.y + m[8] * c.centre.z + m[12];
    const double ey = m[1] * c.centre.x + m[5] * c.centre.y + m[9] * c.centre.z + m[13];
    const double ez = m[2] * c.centre.x + m[6] * c.centre.y + m[10] * c.centre.z + m[14];
    glColor3f(0, 1, 0);
    scene::drawBillboard(c.centre, 1.0f);
    glFinish();

    const auto lo = project(ex - 1, ey - 1, ez);
    const auto hi = project(ex + 1, ey + 1, ez);
    const Box box = litBox();
    EXPECT_NEAR(box.x0, lo[0], 1.0);
    EXPECT_NEAR(box.y0, lo[1], 1.0);
    EXPECT_NEAR(box.x1 + 1, hi[0], 1.0);
    EXPECT_NEAR(box.y1 + 1, hi[1], 1.0);
    // A screen-aligned square fills its bounds.
    const long area = long(box.x1 - box.x0 + 1) * (box.y1 - box.y0 + 1);
    EXPECT_EQ(box.lit, area);
  }
}

TEST_F(Billboard, MapsTheTextureMirroredAboutItsDiagonal) {
  const GLuint texture = makeReplacingQuadrantTexture();
  glTranslatef(0, 0, -5);
  glRotatef(35, 1, 1, 0);  // the mapping follows the viewer, not the model axes
  const std::array<uint8_t, 3> red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, yellow{255, 255, 0};
  struct Case {
    float halfSize;
    // Colours of the lower left, lower right, upper right, upper left quarters.
    std::array<std::array<uint8_t, 3>, 4> quarters;
  };
  // Lower right carries (0, 1); a negative size turns the image half a turn.
  const Case cases[] = {{1.0f, {red, blue, yellow, green}}, {-1.0f, {yellow, green, red, blue}}};
  const int cx = GlWidth / 2, cy = GlHeight / 2, d = 40;
  const int probes[4][2] = {{cx - d, cy - d}, {cx + d, cy - d}, {cx + d, cy + d}, {cx - d, cy + d}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.halfSize);
    glClear(GL_COLOR_BUFFER_BIT);
    scene::drawBillboard(at(0, 0, 0), c.halfSize);
    glFinish();
    for (int k = 0; k < 4; ++k) {
      const auto p = readPixel(probes[k][0], probes[k][1]);
      EXPECT_EQ((std::array<uint8_t, 3>{p[0], p[1], p[2]}), c.quarters[k]) << "quarter " << k;
    }
  }
  glDeleteTextures(1, &texture);
}

TEST_F(Billboard, WindsCounterClockwiseUnderCulling) {
  struct Case {
    GLenum culled;
    bool drawn;
  };
  for (const Case& c : {Case{GL_FRONT, false}, Case{GL_BACK, true}}) {
    glClear(GL_COLOR_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(0, 0, -6);
    glRotatef(150, 0, 1, 0);  // the model seen from behind: the quad still turns to the viewer
    glEnable(GL_CULL_FACE);
    glCullFace(c.culled);
    scene::drawBillboard(at(0, 0, 0), 1.0f);
    glFinish();
    EXPECT_EQ(litBox().lit > 0, c.drawn) << (c.culled == GL_FRONT ? "front" : "back");
  }
}

TEST_F(Billboard, EachKindLeavesColourAndDepthMaskAsPromised) {
  scene::SpotLight light;
  light.position.set(0, 0, -5, 0.5f);
  struct Case {
    const char* name;
    void (*draw)(const scene::SpotLight&);
    bool whiteAfter;
    GLboolean depthMaskAfter;
  };
  const Case cases[] = {
      {"glow", [](const scene::SpotLight& l) { l.drawGlow(); }, false, GL_TRUE},
      {"glow without depth writes", [](const scene::SpotLight& l) { l.drawGlowNoDepthWrite(); }, false,
       GL_FALSE},
      {"flare", [](const scene::SpotLight& l) { scene::drawFlarePoint(l.position, l.position.w); }, true,
       GL_TRUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glColor4f(0.2f, 0.4f, 0.6f, 0.8f);
    c.draw(light);
    glFinish();

    // Drawn in the colour current before the call, half-size position.w.
    const auto centre = readPixel(GlWidth / 2, GlHeight / 2);
    EXPECT_NEAR(centre[1], 102, 1);
    const Box box = litBox();
    const auto lo = project(-0.5, -0.5, -5), hi = project(0.5, 0.5, -5);
    EXPECT_NEAR(box.x1 + 1 - box.x0, hi[0] - lo[0], 1.0);

    float colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    const std::array<float, 4> expected =
        c.whiteAfter ? std::array<float, 4>{1, 1, 1, 1} : std::array<float, 4>{0.2f, 0.4f, 0.6f, 0.8f};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(colour[i], expected[i]);
    GLboolean mask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, c.depthMaskAfter);
    // Depth writes are off while the no-depth-write glow draws.
    float depth = 0.0f;
    glReadPixels(GlWidth / 2, GlHeight / 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_EQ(depth < 1.0f, c.depthMaskAfter == GL_TRUE);
    // None of them touches blending or texture generation.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
  }
  glDepthMask(GL_TRUE);
}

TEST_F(Billboard, AGlowOfSizeZeroDrawsNothing) {
  scene::SpotLight light;
  light.position.set(0, 0, -5, 0.0f);  // a directional light: no glow to see
  light.drawGlow();
  glFinish();
  EXPECT_EQ(litBox().lit, 0);
}

TEST_F(Billboard, EmitLitVertexSendsNormalAndCoordinateBeforeThePosition) {
  const GLuint texture = makeReplacingQuadrantTexture();
  glTranslatef(0, 0, -5);
  // Every corner samples the yellow texel. Were a coordinate sent after its
  // position, the first corner would take the blue coordinate set here and
  // the triangle would shade toward blue.
  glTexCoord2f(0.25f, 0.75f);
  geometry::Vertex vertex;
  vertex.u = 0.75f;
  vertex.v = 0.75f;
  glBegin(GL_TRIANGLES);
  scene::emitLitVertex(at(-2, -2, 0), at(1, 0, 0), vertex);
  scene::emitLitVertex(at(2, -2, 0), at(0, 1, 0), vertex);
  scene::emitLitVertex(at(0, 2, 0), at(0, 0, 1), vertex);
  glEnd();
  glFinish();
  const Box box = litBox();
  EXPECT_GT(box.lit, 1000);
  const auto v1 = project(-2, -2, -5), v3 = project(0, 2, -5);
  EXPECT_NEAR(box.x0, v1[0], 1.0);
  EXPECT_NEAR(box.y1 + 1, v3[1], 2.0);  // a sharp apex covers few pixel centres
  const std::vector<uint8_t> rgba = testsupport::readFrame();
  long notYellow = 0;
  for (size_t i = 0; i < rgba.size(); i += 4)
    if (rgba[i] + rgba[i + 1] + rgba[i + 2] != 0 &&
        !(rgba[i] == 255 && rgba[i + 1] == 255 && rgba[i + 2] == 0))
      ++notYellow;
  EXPECT_EQ(notYellow, 0);
  float normal[3];
  glGetFloatv(GL_CURRENT_NORMAL, normal);
  EXPECT_EQ((std::array<float, 3>{normal[0], normal[1], normal[2]}), (std::array<float, 3>{0, 0, 1}));
  glDeleteTextures(1, &texture);
}

}  // namespace
