// Particle systems: the fixed pool, spawning into the lowest free slot, the
// per-render step that moves every slot and frees the dying, and the GL
// state and pixels a render leaves.
// Needs: gl
#include "effects/particles.h"

#include "display/textures.h"
#include "support/gl_context.h"

#include <GL/gl.h>

#include <cmath>

namespace {

using effects::Particle;
using effects::ParticleSystem;
using geometry::Vector;
using testsupport::GlHeight;
using testsupport::GlWidth;
using testsupport::readPixel;

Vector vec(float x, float y, float z, float length = 0.0f, float w = 0.0f) {
  Vector v;
  v.x = x, v.y = y, v.z = z, v.length = length, v.w = w;
  return v;
}

// Pixels that are not black in the whole frame.
long litPixels() {
  const std::vector<uint8_t> rgba = testsupport::readFrame();
  long lit = 0;
  for (size_t i = 0; i < rgba.size(); i += 4) lit += (rgba[i] + rgba[i + 1] + rgba[i + 2]) != 0;
  return lit;
}

// Identity projection and modelview: a particle at the origin with life h
// covers h * 400 x h * 300 pixels around the centre of the view.
class Particles : public testsupport::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);  // the program's additive blend
  }
  void TearDown() override {
    glBlendFunc(GL_ONE, GL_ZERO);
    glDepthMask(GL_TRUE);
  }

  // One render on a cleared frame; returns the lit pixel count.
  static long renderFrame(ParticleSystem& system) {
    glClear(GL_COLOR_BUFFER_BIT);
    glLoadIdentity();
    system.render();
    glFinish();
    return litPixels();
  }
};

TEST(ParticlePool, StartsFreeWhiteAndAtRest) {
  ParticleSystem system(4, 7);
  EXPECT_EQ(system.count, 4);
  EXPECT_EQ(system.textureId, 7);
  ASSERT_EQ(system.particles.size(), 4u);
  for (const Particle& p : system.particles) {
    EXPECT_FALSE(p.active);
    EXPECT_EQ(p.life, 0.0f);
    EXPECT_EQ(p.fade, 0.0f);
    EXPECT_EQ(p.red + p.green + p.blue, 3.0f);
    EXPECT_EQ(p.position.x + p.position.y + p.position.z + p.velocity.x, 0.0f);
  }
  EXPECT_EQ(system.spin.x + system.spin.y + system.spin.z + system.spin.w, 0.0f);
}

TEST(ParticlePool, SpawnFillsSlotsInOrderAndDropsWhatDoesNotFit) {
  ParticleSystem system(3, 0);
  const Particle* first = system.particles.data();
  for (int i = 0; i < 4; ++i)
    system.spawn(vec(float(i), 2, 3, 4, 5), vec(-1, float(i), 0, 6, 7), 0.5f + i, 0.01f * i);
  for (int i = 0; i < 3; ++i) {
    const Particle& p = system.particles[i];
    EXPECT_TRUE(p.active);
    EXPECT_EQ(p.position.x, float(i));  // all five fields copied
    EXPECT_EQ(p.position.length, 4.0f);
    EXPECT_EQ(p.position.w, 5.0f);
    EXPECT_EQ(p.velocity.y, float(i));
    EXPECT_EQ(p.velocity.w, 7.0f);
    EXPECT_EQ(p.life, 0.5f + i);
    EXPECT_EQ(p.fade, 0.01f * i);
  }
  // The fourth was dropped; the pool neither grew nor moved.
  EXPECT_EQ(system.particles.size(), 3u);
  EXPECT_EQ(system.particles.data(), first);
}

TEST(ParticlePool, ClearFreesEverySlotKeepingVelocityFadeAndColour) {
  ParticleSystem system(2, 0);
  system.spawn(vec(1, 2, 3), vec(4, 5, 6), 1.0f, 0.5f);
  system.particles[0].green = 0.25f;
  system.clearParticles();
  const Particle& p = system.particles[0];
  EXPECT_FALSE(p.active);
  EXPECT_EQ(p.position.x + p.position.y + p.position.z, 0.0f);
  EXPECT_EQ(p.life, 0.0f);
  EXPECT_EQ(p.velocity.z, 6.0f);
  EXPECT_EQ(p.fade, 0.5f);
  EXPECT_EQ(p.green, 0.25f);
}

TEST(ParticlePool, NegativeCountMakesAnEmptyPool) {
  ParticleSystem system(-5, 0);
  EXPECT_EQ(system.count, 0);
  EXPECT_TRUE(system.particles.empty());
  system.spawn(vec(0, 0, 0), vec(0, 0, 0), 1.0f, 0.0f);
  EXPECT_TRUE(system.particles.empty());
}

TEST_F(Particles, LifeShrinksTheQuadUntilTheSlotIsFreed) {
  ParticleSystem system(1, 0);
  system.spawn(vec(0, 0, 0), vec(0, 0, 0), 0.25f, 0.1f);
  // Half-sizes 0.15 and about 0.05 are drawn; the third step takes life below 0.
  const long first = renderFrame(system);
  EXPECT_FLOAT_EQ(system.particles[0].life, 0.15f);
  EXPECT_NEAR(first, 120L * 90L, 400L);
  const long second = renderFrame(system);
  EXPECT_NEAR(system.particles[0].life, 0.05f, 1e-6);
  EXPECT_NEAR(second, 40L * 30L, 200L);
  EXPECT_TRUE(system.particles[0].active);
  EXPECT_EQ(renderFrame(system), 0);
  EXPECT_FALSE(system.particles[0].active);
}

TEST_F(Particles, LifeExactlyZeroStaysActiveAndInvisible) {
  ParticleSystem system(1, 0);
  system.spawn(vec(0, 0, 0), vec(0, 0, 0), 0.0f, 0.0f);
  EXPECT_EQ(renderFrame(system), 0);
  EXPECT_TRUE(system.particles[0].active);
  EXPECT_EQ(system.particles[0].life, 0.0f);
}

TEST_F(Particles, ADeadSlotIsReusedWithItsColour) {
  ParticleSystem system(2, 0);
  system.spawn(vec(-0.5f, 0, 0), vec(0, 0, 0), 0.05f, 0.1f);  // dies in the first render
  system.spawn(vec(0.5f, 0, 0), vec(0, 0, 0), 0.1f, 0.0f);
  system.particles[0].red = 1.0f, system.particles[0].green = 0.0f, system.particles[0].blue = 0.0f;
  renderFrame(system);
  ASSERT_FALSE(system.particles[0].active);

  system.spawn(vec(-0.5f, 0.5f, 0), vec(0, 0, 0), 0.1f, 0.0f);
  EXPECT_TRUE(system.particles[0].active);
  EXPECT_EQ(system.particles[0].position.y, 0.5f);
  EXPECT_EQ(system.particles[1].position.x, 0.5f);  // the other slot kept its particle
  renderFrame(system);
  // The reused slot draws red at its new place, the other one white.
  const auto reused = readPixel(GlWidth / 4, GlHeight * 3 / 4);
  const auto other = readPixel(GlWidth * 3 / 4, GlHeight / 2);
  EXPECT_EQ((std::array<uint8_t, 3>{reused[0], reused[1], reused[2]}), (std::array<uint8_t, 3>{255, 0, 0}));
  EXPECT_EQ((std::array<uint8_t, 3>{other[0], other[1], other[2]}), (std::array<uint8_t, 3>{255, 255, 255}));
}

TEST_F(Particles, FreeSlotsMoveButAreNotDrawn) {
  ParticleSystem system(2, 0);
  system.particles[1].velocity = vec(0.25f, -0.5f, 1);
  system.particles[1].fade = 0.125f;
  EXPECT_EQ(renderFrame(system), 0);
  EXPECT_EQ(renderFrame(system), 0);
  const Particle& p = system.particles[1];
  EXPECT_EQ(p.position.x, 0.5f);
  EXPECT_EQ(p.position.y, -1.0f);
  EXPECT_EQ(p.position.z, 2.0f);
  EXPECT_EQ(p.life, -0.25f);
  EXPECT_FALSE(p.active);
}

TEST_F(Particles, RenderBlendsWithoutDepthWritesAndLeavesTheStatePromised) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  display::TextureTable[5] = texture;
  ParticleSystem system(1, 5);
  system.spin = vec(30, 45, 60);
  system.spawn(vec(0, 0, 0), vec(0, 0, 0), 0.2f, 0.0f);
  system.particles[0].red = 1.0f, system.particles[0].green = 0.0f, system.particles[0].blue = 0.0f;

  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glEnable(GL_CULL_FACE);
  glColor4f(0.5f, 0.5f, 0.5f, 0.5f);
  glLoadIdentity();
  system.render();
  glFinish();

  // Blended onto the blue background, and no depth written.
  const auto centre = readPixel(GlWidth / 2, GlHeight / 2);
  EXPECT_EQ((std::array<uint8_t, 3>{centre[0], centre[1], centre[2]}), (std::array<uint8_t, 3>{255, 0, 255}));
  float depth = 0.0f;
  glReadPixels(GlWidth / 2, GlHeight / 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
  EXPECT_EQ(depth, 1.0f);

  GLboolean mask = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  EXPECT_EQ(mask, GL_TRUE);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
  float colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_EQ(colour[0] + colour[1] + colour[2] + colour[3], 4.0f);
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(GLuint(bound), texture);

  // The spin stays on the modelview: x, then y, then z.
  float spun[16], expected[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, spun);
  glLoadIdentity();
  glRotatef(30, 1, 0, 0);
  glRotatef(45, 0, 1, 0);
  glRotatef(60, 0, 0, 1);
  glGetFloatv(GL_MODELVIEW_MATRIX, expected);
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(spun[i], expected[i]) << i;

  display::TextureTable[5] = 0;
  glDeleteTextures(1, &texture);
}

TEST_F(Particles, ATextureIdOutsideTheTableBindsNoTexture) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  for (int32_t id : {-1, 100, 1 << 30}) {
    ParticleSystem system(1, id);
    system.render();
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0) << id;
  }
  glDeleteTextures(1, &texture);
}

}  // namespace
