// The frame render's GL state: what the frame start sets, what each mesh
// leaves for the meshes after it, where the lights go, and what the frame
// end resets, read back from a real context.
// Needs: gl
#include "render_fixture.h"

#include "display/textures.h"

namespace {

using namespace rendertest;

bool enabled(GLenum cap) { return glIsEnabled(cap) == GL_TRUE; }

std::array<float, 4> currentColour() {
  std::array<float, 4> c{};
  glGetFloatv(GL_CURRENT_COLOR, c.data());
  return c;
}

std::array<float, 16> modelview() {
  std::array<float, 16> m{};
  glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
  return m;
}

using RenderState = RenderTest;

TEST_F(RenderState, FrameStartCountsClearsDepthLoadsIdentityAndSwitchesLightingAndFog) {
  struct Case {
    bool lighting, fog, lightingBefore, fogBefore;
    bool lightingAfter, fogAfter;
  };
  // Fog is only ever switched on here; lighting follows the scene both ways.
  const Case cases[] = {{true, true, false, false, true, true},
                        {false, false, true, true, false, true},
                        {false, false, false, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lighting << c.fog << c.lightingBefore << c.fogBefore);
    c.lightingBefore ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING);
    c.fogBefore ? glEnable(GL_FOG) : glDisable(GL_FOG);
    glTranslatef(1, 2, 3);
    glClearDepth(0.5);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);
    glMatrixMode(GL_PROJECTION);  // the frame start selects the modelview itself
    scene.lightingEnabled = c.lighting;
    scene.fogEnabled = c.fog;
    const int32_t before = scene.frameCounter;
    scene.beginFrame();

    EXPECT_EQ(scene.frameCounter, before + 1);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_EQ(modelview(), (std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    float depth = 0.0f;
    glReadPixels(10, 10, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_EQ(depth, 1.0f);
    EXPECT_EQ(enabled(GL_LIGHTING), c.lightingAfter);
    EXPECT_EQ(enabled(GL_FOG), c.fogAfter);
  }
}

TEST_F(RenderState, FrameEndResetsTheStateWhateverTheSceneDid) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  display::TextureTable[4] = texture;
  struct Case {
    const char* name;
    bool busy;  // meshes setting every switch, and lights
  };
  for (const Case& c : {Case{"empty", false}, Case{"busy", true}}) {
    SCOPED_TRACE(c.name);
    scene::Scene s;
    s.camera = scene.camera;
    s.lightingEnabled = s.fogEnabled = true;
    if (c.busy) {
      auto blended = makeSquare(-3, 0, 0, 1);
      blended.blend = true;
      blended.cullBack = false;
      blended.mappingMode = geometry::EnvironmentMapping;
      addMesh(s, std::move(blended));
      s.addOmniLight(1, 2, 3, 1);
      s.addSpotLight(0, 0, 0, 0.5f);
      s.spotLights[0].textureId = 4;
    }
    for (GLenum cap : {GL_CULL_FACE, GL_FOG, GL_BLEND, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_LIGHTING})
      glEnable(cap);
    glDisable(GL_DEPTH_TEST);
    glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
    s.render();

    EXPECT_EQ(s.frameCounter, 1);
    for (GLenum cap : {GL_CULL_FACE, GL_FOG, GL_BLEND, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_LIGHTING})
      EXPECT_FALSE(enabled(cap)) << std::hex << cap;
    EXPECT_TRUE(enabled(GL_DEPTH_TEST));
    EXPECT_EQ(currentColour(), (std::array<float, 4>{1, 1, 1, 1}));
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GL_TRUE);
    // The modelview keeps the camera view.
    const auto m = modelview();
    EXPECT_FLOAT_EQ(m[14], -10.0f);
    EXPECT_FLOAT_EQ(m[0], 1.0f);
    if (c.busy) {
      GLint bound = 0;  // the last light's texture stays bound
      glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
      EXPECT_EQ(GLuint(bound), texture);
    }
  }
  display::TextureTable[4] = 0;
  glDeleteTextures(1, &texture);
}

TEST_F(RenderState, LightsAreSetInTheViewStayEnabledAndOnlySpotLightsGlow) {
  scene.rollEnabled = false;
  scene.addOmniLight(1, 2, 3, 1);     // GL light 0
  scene.addSpotLight(4, 0, 0, 0.5f);  // GL light 1: a glow of half-size 0.5 at (4, 0, 0)
  scene.spotLights[0].direction = vec(0, 0, 5);
  glColor3f(0, 1, 0);
  renderFrame();

  EXPECT_TRUE(enabled(GL_LIGHT0));
  EXPECT_TRUE(enabled(GL_LIGHT1));
  float position[4];
  glGetLightfv(GL_LIGHT0, GL_POSITION, position);  // stored in eye coordinates of the view
  EXPECT_EQ((std::array<float, 4>{position[0], position[1], position[2], position[3]}),
            (std::array<float, 4>{1, 2, -7, 1}));
  float diffuse[4];
  glGetLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  EXPECT_EQ(diffuse[3], 1.0f);
  float cutoff = 0, exponent = 0, direction[3];
  glGetLightfv(GL_LIGHT1, GL_SPOT_CUTOFF, &cutoff);
  glGetLightfv(GL_LIGHT1, GL_SPOT_EXPONENT, &exponent);
  glGetLightfv(GL_LIGHT1, GL_SPOT_DIRECTION, direction);
  EXPECT_EQ(cutoff, 50.0f);
  EXPECT_EQ(exponent, 100.0f);
  EXPECT_EQ((std::array<float, 3>{direction[0], direction[1], direction[2]}),
            (std::array<float, 3>{0, 0, 1}));
  EXPECT_EQ(scene.spotLights[0].direction.z, 1.0f);  // normalised in place
  EXPECT_EQ(scene.spotLights[0].direction.length, 5.0f);

  // Only the spot light's glow shows, in the colour current at the time.
  const Box box = litBox();
  const auto lo = project(3.5, -0.5, 0), hi = project(4.5, 0.5, 0);
  EXPECT_NEAR(box.x0, lo[0], 1.0);
  EXPECT_NEAR(box.x1 + 1, hi[0], 1.0);
  EXPECT_NEAR(box.y0, lo[1], 1.0);
  EXPECT_NEAR(box.y1 + 1, hi[1], 1.0);
  EXPECT_EQ(rgbAt(int(hi[0]) - 5, int(hi[1]) - 5), (std::array<uint8_t, 3>{0, 255, 0}));

  // Another scene without lights leaves them as they were.
  scene::Scene other;
  other.render();
  EXPECT_TRUE(enabled(GL_LIGHT0));
  EXPECT_TRUE(enabled(GL_LIGHT1));
}

TEST_F(RenderState, MeshesAreLitByTheLightsOfThePreviousFrame) {
  scene.lightingEnabled = true;
  scene.addOmniLight(0, 0, 10, 1);
  addMesh(scene, makeSquare(0, 0, 0, 2));
  // The first frame's mesh sees GL light 0 still off: only the faint global
  // ambient. From the second frame on the light set at the end of the first
  // one lights it.
  renderFrame();
  const auto first = rgbAt(400, 300);
  renderFrame();
  const auto second = rgbAt(400, 300);
  EXPECT_LT(first[0], 20);
  EXPECT_GT(second[0], 100);
}

TEST_F(RenderState, ApplyStateSetsWhatEachMeshAsksAndUndoesNothing) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  display::TextureTable[9] = texture;
  struct Case {
    int32_t mode;
    bool genBefore, genAfter;
    bool blend, cullFace, cullBack;
    int32_t textureId;
    GLuint boundAfter;
  };
  const Case cases[] = {
      {geometry::TextureMapping, true, false, false, false, true, 9, texture},
      {geometry::EnvironmentMapping, false, true, true, true, true, 9, texture},
      {geometry::FlarePoints, true, false, false, true, false, 9, texture},
      // Other modes draw as triangles and leave generation as it was.
      {0, true, true, false, false, false, 9, texture},
      {7, false, false, true, true, false, 9, texture},
      // Ids outside the table bind no texture.
      {geometry::TextureMapping, false, false, false, false, false, -1, 0},
      {geometry::TextureMapping, false, false, false, false, false, 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " texture " << c.textureId);
    c.genBefore ? glEnable(GL_TEXTURE_GEN_S) : glDisable(GL_TEXTURE_GEN_S);
    c.genBefore ? glEnable(GL_TEXTURE_GEN_T) : glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glCullFace(GL_FRONT_AND_BACK);
    glBindTexture(GL_TEXTURE_2D, 12345);
    auto mesh = makeSquare(0, 0, 0, 1);
    mesh.mappingMode = geometry::MappingMode(c.mode);
    mesh.blend = c.blend;
    mesh.cullFace = c.cullFace;
    mesh.cullBack = c.cullBack;
    mesh.textureId = c.textureId;
    mesh.applyState();

    EXPECT_EQ(enabled(GL_TEXTURE_GEN_S), c.genAfter);
    EXPECT_EQ(enabled(GL_TEXTURE_GEN_T), c.genAfter);
    EXPECT_EQ(enabled(GL_BLEND), c.blend);
    EXPECT_EQ(enabled(GL_DEPTH_TEST), !c.blend);
    EXPECT_EQ(enabled(GL_CULL_FACE), c.cullFace);
    GLint face = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &face);
    EXPECT_EQ(face, !c.cullFace ? GL_FRONT_AND_BACK : c.cullBack ? GL_BACK : GL_FRONT);
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), c.boundAfter);
  }
  display::TextureTable[9] = 0;
  GLuint stray = 12345;
  glDeleteTextures(1, &stray);
  glDeleteTextures(1, &texture);
}

// The second mesh sits behind a depth already in the buffer, in its own
// colour (red, with the blue background); the first mesh is off to the side.
TEST_F(RenderState, ABlendMeshLeavesBlendingOnAndDepthTestOffForTheMeshesAfterIt) {
  struct Case {
    const char* name;
    bool firstBlend, firstVisible;
    std::array<uint8_t, 3> second;  // colour where the second mesh lies
  };
  const Case cases[] = {
      {"after a blend mesh", true, true, {255, 0, 255}},            // drawn, added onto blue
      {"after an invisible blend mesh", true, false, {0, 0, 255}},  // hidden by depth
      {"after an opaque mesh", false, true, {0, 0, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene::Scene s;
    s.camera = scene.camera;
    s.clearDepth = false;
    auto first = makeSquare(-3, 2, 0, 0.5f);
    first.blend = c.firstBlend;
    first.visible = c.firstVisible;
    addMesh(s, std::move(first));
    addMesh(s, makeSquare(1, -1, -2, 1));

    // A depth nearer than the second mesh, over the whole view.
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearDepth(0.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);
    glColor3f(1, 0, 0);
    s.render();
    glFinish();
    const auto centre = project(1, -1, -2);
    EXPECT_EQ(rgbAt(int(centre[0]), int(centre[1])), c.second);
  }
}

TEST_F(RenderState, CullingCarriesOverToTheMeshesAfterIt) {
  struct Case {
    const char* name;
    bool firstCulls, firstVisible;
    bool secondDrawn;  // the second mesh faces the viewer and asks for no culling
  };
  const Case cases[] = {{"after a front-culling mesh", true, true, false},
                        {"after an invisible front-culling mesh", true, false, true},
                        {"after a mesh without culling", false, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene::Scene s;
    s.camera = scene.camera;
    auto first = makeSquare(-3, 2, 0, 0.5f);
    first.cullFace = c.firstCulls;
    first.cullBack = false;
    first.visible = c.firstVisible;
    addMesh(s, std::move(first));
    auto second = makeSquare(1, -1, 0, 1);
    second.cullFace = false;
    addMesh(s, std::move(second));
    renderFrame(s);
    const auto centre = project(1, -1, 0);
    EXPECT_EQ(rgbAt(int(centre[0]), int(centre[1])) == (std::array<uint8_t, 3>{255, 255, 255}),
              c.secondDrawn);
  }
}

TEST_F(RenderState, DepthIsClearedOnlyWhenTheSceneAsks) {
  for (bool clear : {true, false}) {
    SCOPED_TRACE(clear);
    glClearDepth(0.25);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);
    scene.clearDepth = clear;
    scene.render();
    float depth = 0.0f;
    glReadPixels(400, 300, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_NEAR(depth, clear ? 1.0f : 0.25f, 1e-4);
  }
}

TEST_F(RenderState, RollFollowsTheFrameCounter) {
  struct Case {
    bool roll;
    int32_t counterBefore;
    double degrees;  // expected roll of the frame, counter before + 1
  };
  const Case cases[] = {{true, 0, 20 * std::sin(0.01)},
                        {true, 99, 20 * std::sin(1.0)},
                        {true, 313, 20 * std::sin(3.14)},
                        {false, 99, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.counterBefore);
    scene.rollEnabled = c.roll;
    scene.rollAmplitude = 20;
    scene.frameCounter = c.counterBefore;
    scene.render();
    EXPECT_EQ(scene.frameCounter, c.counterBefore + 1);
    // View = translate (0, 0, -10) * rotate about z: the upper 2 x 2 holds the angle.
    const auto m = modelview();
    const double degrees = std::atan2(double(m[1]), double(m[0])) * 180.0 / M_PI;
    EXPECT_NEAR(degrees, c.degrees, 1e-4);
    EXPECT_FLOAT_EQ(m[14], -10.0f);
  }
}

}  // namespace
