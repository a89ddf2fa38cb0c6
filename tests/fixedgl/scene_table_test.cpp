// scene_table_test.cpp - small scenes drawn both ways, through the system's
// OpenGL 1.x and through the layer over ES 2.0, and compared: each light
// kind, a spot seen inside and across the edge of its cone, specular light
// on the default material, the program's fog, sphere-mapped meshes,
// blended and culled meshes, the program's flares, particles and cards,
// and textures of several sizes.
//
// Both sides run on the same rasteriser (llvmpipe), so what differs is the
// arithmetic before it: the layer multiplies its matrices in double and
// evaluates lighting, sphere map and fog in its own shaders, where Mesa's
// fixed function has its own order of float operations. That moves a
// colour by a level here and there and, rarely, a pixel on an edge or a
// texel boundary to its neighbour. So a case passes at 40 dB PSNR with at
// most 0.2 % of the scene's lit pixels more than 8 levels off; a wrong
// equation (a light's ambient ignored, the cut-off off by a degree, the fog
// reversed, a quad split the other way) misses that by far (the last case
// shows it).
// Needs: es2
#include "both_ways.h"

#include "display/overlay_card.h"
#include "display/textures.h"
#include "effects/particles.h"
#include "scene/billboard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace bothways;

void camera() {
  glLoadIdentity();
  gluLookAt(0.0, 4.0, 12.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
}

void light(int i, const float position[4], const float diffuse[4], const float ambient[4]) {
  const GLenum l = GLenum(GL_LIGHT0 + i);
  glLightfv(l, GL_POSITION, position);
  glLightfv(l, GL_DIFFUSE, diffuse);
  glLightfv(l, GL_AMBIENT, ambient);
  glEnable(l);
}

const float White[4] = {1, 1, 1, 1};
const float Dim[4] = {0.2f, 0.2f, 0.25f, 1};
const float NoLight[4] = {0, 0, 0, 1};

void litSpheresAndGround() {
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_LIGHTING);
  drawGround(-1.5f, 8.0f, 24, 1.0f);
  drawSphere(-3.0f, 0.5f, 0.0f, 1.6f, 32, 20);
  drawSphere(2.5f, 0.0f, 1.5f, 1.2f, 24, 16);
}

// A spot light above the ground, pointing down (and forward, tilted). The
// ground's vertices all keep at least 1e-4 from the cone's edge (in the
// cosine of their angle to the axis) in the cases below: a vertex on the
// very edge may fall either side on either kind, as float rounding has it.
void spotOnGround(float cutoff, float exponent, bool tilted = true) {
  camera();
  const float position[4] = {0.0f, 5.0f, 0.0f, 1.0f};
  const float direction[3] = {0.0f, -1.0f, tilted ? -0.3f : 0.0f};
  const float orange[4] = {1.0f, 0.8f, 0.5f, 1};
  light(0, position, orange, Dim);
  glLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, direction);
  glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, cutoff);
  glLightf(GL_LIGHT0, GL_SPOT_EXPONENT, exponent);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_LIGHTING);
  drawGround(-1.5f, 8.0f, 64, 1.0f);
  drawSphere(0.0f, 0.0f, 0.0f, 1.2f, 32, 20);
}

struct SceneCase {
  const char* name;
  std::function<void()> draw;
};

std::vector<uint8_t> bandImage() { return testImage(64, 64); }

const std::vector<SceneCase> Cases = {
    {"UnlitColoursAsGiven",
     [] {
       camera();
       glDisable(GL_TEXTURE_2D);
       glBegin(GL_QUADS);  // one colour a corner: the quad's split shows in the blend
       glColor4f(1, 0, 0, 1), glVertex3f(-6, -2, 0);
       glColor4f(0, 1, 0, 1), glVertex3f(0, -2, 0);
       glColor4f(0, 0, 1, 1), glVertex3f(0, 3, 0);
       glColor4f(1, 1, 1, 1), glVertex3f(-6, 3, 0);
       glEnd();
       glBegin(GL_TRIANGLES);  // values beyond 0 .. 1 are clamped
       glColor4f(1.6f, -0.4f, 0.5f, 1), glVertex3f(1, -2, 0);
       glColor4f(0.2f, 1.3f, 0.1f, 1), glVertex3f(6, -2, 0);
       glColor4f(0.3f, 0.4f, 2.0f, 1), glVertex3f(3, 3, 0);
       glEnd();
     }},
    {"DirectionalLight",
     [] {
       camera();
       const float position[4] = {-0.5f, 1.0f, 0.6f, 0.0f};
       light(0, position, White, Dim);
       litSpheresAndGround();
     }},
    {"PositionalLight",
     [] {
       camera();
       const float position[4] = {1.0f, 1.5f, 2.0f, 1.0f};
       const float blue[4] = {0.4f, 0.6f, 1.0f, 1};
       light(1, position, blue, Dim);
       litSpheresAndGround();
     }},
    {"PositionalLightWithAWOtherThanOne",
     [] {
       camera();
       const float position[4] = {2.0f, 3.0f, 4.0f, 2.0f};  // the point (1, 1.5, 2)
       light(2, position, White, NoLight);
       litSpheresAndGround();
     }},
    {"SpotWithAllItLightsInsideItsCone", [] { spotOnGround(80.0f, 2.0f, false); }},
    {"SpotAcrossTheEdgeOfItsCone", [] { spotOnGround(22.0f, 0.0f); }},
    {"SpotWithASharpExponent", [] { spotOnGround(60.0f, 40.0f); }},
    {"EightLightsOfEveryKind",
     [] {
       camera();
       for (int i = 0; i < 8; ++i) {
         const double a = i * 0.785;
         const float position[4] = {float(4 * std::cos(a)), float(1 + (i % 3)), float(4 * std::sin(a)),
                                    (i % 2) ? 1.0f : 0.0f};
         const float diffuse[4] = {0.15f + 0.1f * float(i % 3), 0.1f * float(i % 4), 0.3f - 0.03f * i, 1};
         const float ambient[4] = {0.02f * i, 0.01f, 0.03f, 1};
         light(i, position, diffuse, ambient);
         if (i % 4 == 3) {
           const float down[3] = {float(-std::cos(a)), -1.0f, float(-std::sin(a))};
           glLightfv(GLenum(GL_LIGHT0 + i), GL_SPOT_DIRECTION, down);
           glLightf(GLenum(GL_LIGHT0 + i), GL_SPOT_CUTOFF, 35.0f);
           glLightf(GLenum(GL_LIGHT0 + i), GL_SPOT_EXPONENT, 5.0f);
         }
       }
       litSpheresAndGround();
     }},
    {"SpecularOfTheDefaultMaterial",
     [] {
       // Light 0 has a white specular colour, but the default material's
       // specular is black: no highlight either way.
       camera();
       const float position[4] = {0.0f, 0.3f, 1.0f, 0.0f};
       const float specular[4] = {1, 1, 1, 1};
       light(0, position, White, NoLight);
       glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
       litSpheresAndGround();
     }},
    {"LinearFogOverLitTexturedGround",
     [] {
       glLoadIdentity();
       gluLookAt(0.0, 2.0, 10.0, 0.0, 0.0, -30.0, 0.0, 1.0, 0.0);
       const GLuint texture = makeTexture(bandImage(), 64, 64);
       const float position[4] = {0.0f, 1.0f, 0.3f, 0.0f};
       light(0, position, White, Dim);
       glEnable(GL_LIGHTING);
       glEnable(GL_FOG);
       glFogf(GL_FOG_END, 35.0f);
       drawGround(-1.0f, 40.0f, 40, 20.0f);
       glDisable(GL_FOG);
       glDeleteTextures(1, &texture);
     }},
    {"LinearFogOfAColourAndAnotherRange",
     [] {
       glLoadIdentity();
       gluLookAt(0.0, 2.0, 10.0, 0.0, 0.0, -30.0, 0.0, 1.0, 0.0);
       glDisable(GL_TEXTURE_2D);
       const float blueGrey[4] = {0.3f, 0.35f, 0.5f, 1};
       glFogfv(GL_FOG_COLOR, blueGrey);
       glFogf(GL_FOG_START, 2.0f);
       glFogf(GL_FOG_END, 75.0f);
       glEnable(GL_FOG);
       glColor4f(0.9f, 0.7f, 0.2f, 1);
       drawGround(-1.0f, 40.0f, 20, 1.0f);
       drawSphere(3.0f, 0.0f, -20.0f, 3.0f, 24, 16);
     }},
    {"SphereMappedMeshes",
     [] {
       camera();
       const GLuint texture = makeTexture(bandImage(), 64, 64);
       glEnable(GL_TEXTURE_GEN_S);
       glEnable(GL_TEXTURE_GEN_T);
       drawSphere(-2.5f, 0.5f, 0.0f, 2.0f, 40, 24);
       glRotatef(35.0f, 0.3f, 1.0f, 0.1f);
       drawSphere(2.5f, 0.0f, 1.0f, 1.5f, 24, 16);
       glDeleteTextures(1, &texture);
     }},
    {"SphereMappedAndLit",
     [] {
       camera();
       const GLuint texture = makeTexture(bandImage(), 64, 64);
       const float position[4] = {1.0f, 2.0f, 3.0f, 1.0f};
       light(0, position, White, Dim);
       glEnable(GL_LIGHTING);
       glEnable(GL_TEXTURE_GEN_S);
       glEnable(GL_TEXTURE_GEN_T);
       drawSphere(0.0f, 0.5f, 0.0f, 2.5f, 40, 24);
       glDeleteTextures(1, &texture);
     }},
    {"BlendedMeshesWithoutTheDepthTest",
     [] {
       camera();
       glDisable(GL_TEXTURE_2D);
       glEnable(GL_BLEND);
       glDisable(GL_DEPTH_TEST);
       glColor4f(0.8f, 0.3f, 0.1f, 0.6f);
       drawSphere(-1.0f, 0.5f, 0.0f, 2.0f, 24, 16);
       glColor4f(0.1f, 0.4f, 0.9f, 0.5f);
       drawSphere(1.0f, 0.0f, 1.0f, 2.0f, 24, 16);
     }},
    {"CulledBackAndFrontFaces",
     [] {
       camera();
       glDisable(GL_TEXTURE_2D);
       glEnable(GL_CULL_FACE);
       glCullFace(GL_BACK);
       glColor4f(0.9f, 0.9f, 0.3f, 1);
       drawSphere(-2.5f, 0.5f, 0.0f, 2.0f, 24, 16);
       glCullFace(GL_FRONT);  // the inside shows: the far half
       glColor4f(0.3f, 0.9f, 0.6f, 1);
       drawSphere(2.5f, 0.5f, 0.0f, 2.0f, 24, 16);
     }},
    {"FlaresAsTheSceneDrawsThem",
     [] {
       camera();
       const GLuint texture = makeTexture(testImage(64, 64), 64, 64);
       glEnable(GL_BLEND);
       glDisable(GL_DEPTH_TEST);
       glRotatef(20.0f, 0.0f, 1.0f, 0.0f);
       for (int i = 0; i < 60; ++i) {
         geometry::Vector p;
         p.set(float(5 * std::cos(i * 0.3)), float(-2 + i * 0.08), float(5 * std::sin(i * 0.3)), 0.0f);
         scene::drawFlarePoint(p, 0.6f);
       }
       glDeleteTextures(1, &texture);
     }},
    {"ParticlesAsTheirSystemDrawsThem",
     [] {
       camera();
       const GLuint texture = makeTexture(testImage(32, 32), 32, 32);
       display::TextureTable[7] = texture;
       effects::ParticleSystem system(200, 7);
       system.spin.set(10.0f, 30.0f, 0.0f, 0.0f);
       for (int i = 0; i < 200; ++i) {
         geometry::Vector p, v;
         p.set(float(std::sin(i * 1.3) * 3), float(std::cos(i * 0.7) * 2), float(std::sin(i * 0.4) * 2), 0);
         v.set(0.01f, 0.02f, 0.0f, 0);
         system.spawn(p, v, 0.3f + 0.002f * i, 0.001f);
       }
       for (int i = 0; i < 200; ++i) {
         system.particles[size_t(i)].red = 0.3f + 0.003f * i;
         system.particles[size_t(i)].green = 0.8f;
         system.particles[size_t(i)].blue = 1.0f - 0.004f * i;
       }
       system.render();
       display::TextureTable[7] = 0;
       glDeleteTextures(1, &texture);
     }},
    {"ATitleCardAndAFadeOverIt",
     [] {
       const GLuint title = makeTexture(testImage(128, 64), 128, 64);
       const GLuint fade = makeTexture(testImage(16, 16), 16, 16);
       display::TextureTable[3] = title;
       display::TextureTable[4] = fade;
       glColor4f(1, 1, 1, 1);
       display::drawOverlayCard(3, -20.0f);
       glColor4f(1, 1, 1, 0.35f);  // a fade level
       display::drawOverlayCard(4, -25.0f);
       display::TextureTable[3] = display::TextureTable[4] = 0;
       glDeleteTextures(1, &title);
       glDeleteTextures(1, &fade);
     }},
    {"TexturesOfSeveralSizes",
     [] {
       camera();
       const int sides[][2] = {{1, 1}, {4, 4}, {64, 64}, {256, 128}, {3, 5}, {100, 60}};
       for (int i = 0; i < 6; ++i) {
         const GLuint texture = makeTexture(testImage(sides[i][0], sides[i][1]), sides[i][0], sides[i][1]);
         const float x = -7.5f + 2.6f * float(i);
         // Near and magnified above, far and minified below (the mipmaps).
         glBegin(GL_QUADS);
         glTexCoord2f(0, 0), glVertex3f(x, 0.5f, 2);
         glTexCoord2f(1, 0), glVertex3f(x + 2.3f, 0.5f, 2);
         glTexCoord2f(1, 1), glVertex3f(x + 2.3f, 3.5f, 2);
         glTexCoord2f(0, 1), glVertex3f(x, 3.5f, 2);
         glTexCoord2f(0, 0), glVertex3f(x * 4, -1.5f, -30);
         glTexCoord2f(6, 0), glVertex3f(x * 4 + 8, -1.5f, -30);
         glTexCoord2f(6, 6), glVertex3f(x * 4 + 8, -1.5f, 0);
         glTexCoord2f(0, 6), glVertex3f(x * 4, -1.5f, 0);
         glEnd();
         glDeleteTextures(1, &texture);
       }
     }},
};

class SceneTable : public ::testing::TestWithParam<SceneCase> {};

TEST_P(SceneTable, TheLayerDrawsItAsFixedFunctionDoes) {
  const SceneCase& c = GetParam();
  const Frame reference = drawWith(fixedgl::Api::Gl1, c.draw);
  fixedgl::clearLayerFaults();
  const Frame layer = drawWith(fixedgl::Api::Es2, c.draw);
  EXPECT_EQ(fixedgl::layerFaults(), 0) << "the scene asked the layer for something outside the subset";
  const Comparison d = compare(reference, layer);
  RecordProperty("comparison", d.describe());
  ASSERT_GE(d.litReference, MinLit) << "the scene drew too little to compare: " << d.describe();
  EXPECT_GE(d.psnr, MinPsnr) << d.describe();
  EXPECT_LE(double(d.overEight), MostOffShare * double(d.litReference)) << d.describe();
}

INSTANTIATE_TEST_SUITE_P(BothWays, SceneTable, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<SceneCase>& info) { return info.param.name; });

// The comparison sees a wrong equation: the same spot scene with the cone a
// few degrees narrower on the layer's side fails both measures.
TEST(SceneTableMeasure, ACutOffThreeDegreesOffFailsIt) {
  const Frame reference = drawWith(fixedgl::Api::Gl1, [] { spotOnGround(22.0f, 0.0f); });
  const Frame narrower = drawWith(fixedgl::Api::Es2, [] { spotOnGround(19.0f, 0.0f); });
  const Comparison d = compare(reference, narrower);
  EXPECT_LT(d.psnr, MinPsnr) << d.describe();
  EXPECT_GT(double(d.overEight), MostOffShare * double(d.litReference)) << d.describe();
}

// The spot cases mean what they say: a narrower cone lights less of the
// ground brightly, and outside it the ground still has the ambient terms.
TEST(SceneTableMeasure, TheSpotLightsTheGroundOnlyInsideItsCone) {
  auto bright = [](const Frame& frame) {
    long count = 0;
    for (size_t i = 0; i < frame.rgb.size(); i += 3) count += frame.rgb[i] > 60 ? 1 : 0;
    return count;
  };
  const Frame narrow = drawWith(fixedgl::Api::Es2, [] { spotOnGround(22.0f, 0.0f); });
  const Frame wide = drawWith(fixedgl::Api::Es2, [] { spotOnGround(45.0f, 0.0f); });
  EXPECT_GT(bright(narrow), 1000);
  EXPECT_GT(bright(wide), bright(narrow) * 3 / 2);
  const auto corner = pixel(narrow, 20, 20);  // the ground's near corner: outside the cone
  EXPECT_GT(int(corner[0]), 0);
  EXPECT_LT(int(corner[0]), 30);
}

}  // namespace
