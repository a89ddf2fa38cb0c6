// Scene records: construction, the adders and their light numbering, and the
// camera's look-at in a real GL context.
#include "scene/scene.h"
#include "support/gl_context.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

namespace {

using scene::Scene;

TEST(SceneModel, FreshSceneIsEmptyWithDepthClearing) {
  Scene s;
  EXPECT_TRUE(s.meshes.empty() && s.magnets.empty() && s.omniLights.empty() && s.spotLights.empty());
  EXPECT_EQ(s.meshCount + s.magnetCount + s.spotLightCount + s.omniLightCount, 0);
  EXPECT_EQ(s.lightCounter, 0);
  EXPECT_EQ(s.frameCounter, 0);
  EXPECT_FALSE(s.fogEnabled || s.lightingEnabled || s.rollEnabled);
  EXPECT_TRUE(s.clearDepth);
}

TEST(SceneModel, LightsShareOneCounterInFileOrderAndMagnetsDoNotCount) {
  Scene s;
  s.addOmniLight(1, 2, 3, 0);
  s.addMagnet(7, 8, 9, -2.5f);
  s.addSpotLight(4, 5, 6, 1.5f);
  s.addOmniLight(-1, -2, -3, 1);
  ASSERT_EQ(s.omniLightCount, 2);
  ASSERT_EQ(s.spotLightCount, 1);
  ASSERT_EQ(s.magnetCount, 1);
  EXPECT_EQ(s.lightCounter, 3);
  EXPECT_EQ(s.omniLights[0].glLight, 0);
  EXPECT_EQ(s.spotLights[0].glLight, 1);
  EXPECT_EQ(s.omniLights[1].glLight, 2);

  const scene::SpotLight& spot = s.spotLights[0];
  EXPECT_EQ(spot.position.x, 4.0f);
  EXPECT_EQ(spot.position.w, 1.5f);
  EXPECT_EQ(spot.position.length, 0.0f);
  EXPECT_EQ(spot.cutoff, 50.0f);
  EXPECT_EQ(spot.exponent, 100.0f);
  EXPECT_EQ(spot.textureId, 1);
  EXPECT_EQ(spot.direction.x + spot.direction.y + spot.direction.z, 0.0f);
  EXPECT_EQ(s.omniLights[1].position.z, -3.0f);
  EXPECT_EQ(s.omniLights[1].diffuse[3], 1.0f);

  const scene::Magnet& m = s.magnets[0];
  EXPECT_EQ(m.x, 7.0f);
  EXPECT_EQ(m.z, 9.0f);
  EXPECT_EQ(m.w, -2.5f);  // strength
  EXPECT_EQ(m.length, 0.0f);

  Scene other;  // every scene numbers its lights from 0 again
  other.addSpotLight(0, 0, 0, 0);
  EXPECT_EQ(other.spotLights[0].glLight, 0);
}

class CameraApply : public testsupport::GlTest {};

TEST_F(CameraApply, MultipliesTheLookAtOntoTheCurrentMatrix) {
  scene::Camera camera;
  camera.position.set(0, 0, 10, 5);
  camera.target.set(0, 0, 0, 0);
  glTranslatef(1, 0, 0);  // apply multiplies, it does not load
  camera.apply();
  float m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  // Looking down -z from (0, 0, 10): the view moves the world by -10 in z.
  EXPECT_FLOAT_EQ(m[0], 1.0f);
  EXPECT_FLOAT_EQ(m[5], 1.0f);
  EXPECT_FLOAT_EQ(m[10], 1.0f);
  EXPECT_FLOAT_EQ(m[12], 1.0f);
  EXPECT_FLOAT_EQ(m[14], -10.0f);

  // From the side: eye on +x, looking at the origin, up stays +y.
  glLoadIdentity();
  camera.position.set(3, 0, 0, 0);
  camera.apply();
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  EXPECT_NEAR(m[2], 1.0f, 1e-6);  // world x maps to view z
  EXPECT_NEAR(m[5], 1.0f, 1e-6);  // world y stays up
  EXPECT_NEAR(m[14], -3.0f, 1e-6);
}

}  // namespace
