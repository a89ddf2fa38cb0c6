// What the frame render draws: triangle lists at the mesh position turned
// about the world origin, faces with bad indices left out, texture
// coordinates, flare quads at the vertices, and the magnet and vortex
// deformation with the return to rest at frame end.
// Needs: gl
#include "render_fixture.h"

#include "display/textures.h"

namespace {

using namespace rendertest;

class RenderDraw : public RenderTest {
 protected:
  // Expects the lit pixels to be exactly one screen-aligned square of
  // half-size h around world (x, y, 0).
  void expectSquare(double x, double y, double h) {
    const Box box = litBox();
    const auto lo = project(x - h, y - h, 0), hi = project(x + h, y + h, 0);
    EXPECT_NEAR(box.x0, lo[0], 1.0);
    EXPECT_NEAR(box.y0, lo[1], 1.0);
    EXPECT_NEAR(box.x1 + 1, hi[0], 1.0);
    EXPECT_NEAR(box.y1 + 1, hi[1], 1.0);
    EXPECT_EQ(box.lit, long(box.x1 - box.x0 + 1) * (box.y1 - box.y0 + 1));
  }
};

TEST_F(RenderDraw, TrianglesSitAtTheMeshPositionTurnedAboutTheWorldOrigin) {
  struct Case {
    Vector position, rotation;
    double x, y;  // where the unit square's centre lands
  };
  const Case cases[] = {
      {vec(0, 0, 0), vec(0, 0, 0), 0, 0},    {vec(2, 1, 0), vec(0, 0, 0), 2, 1},
      {vec(2, 0, 0), vec(0, 180, 0), -2, 0},  // swings round the origin, not its own place
      {vec(2, 0, 0), vec(0, 0, 90), 0, 2},   {vec(0, 2, 0), vec(180, 0, 0), 0, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    scene::Scene s;
    s.camera = scene.camera;
    auto mesh = makeSquare(0, 0, 0, 1);
    mesh.position = c.position;
    mesh.rotation = c.rotation;
    mesh.cullFace = false;
    addMesh(s, std::move(mesh));
    renderFrame(s);
    expectSquare(c.x, c.y, 1);
  }
}

TEST_F(RenderDraw, FacesWithAnIndexOutsideTheVerticesAreLeftOut) {
  // The lower right half is a good face, listed between bad ones; the upper
  // left half's faces each reach outside the four vertices.
  addMesh(scene, makeMesh({vec(-1, -1, 0), vec(1, -1, 0), vec(1, 1, 0), vec(-1, 1, 0)},
                          {{0, 2, 4}, {-1, 2, 3}, {0, 1, 2}, {0, 2, 1 << 30}, {3, 0, -7}}));
  renderFrame();
  const auto lowerRight = project(0.5, -0.5, 0), upperLeft = project(-0.5, 0.5, 0);
  EXPECT_EQ(rgbAt(int(lowerRight[0]), int(lowerRight[1])), (std::array<uint8_t, 3>{255, 255, 255}));
  EXPECT_EQ(rgbAt(int(upperLeft[0]), int(upperLeft[1])), (std::array<uint8_t, 3>{0, 0, 0}));
}

TEST_F(RenderDraw, TextureMappedMeshesCarryTheirVertexCoordinates) {
  const GLuint texture = makeQuadrantTexture();
  display::TextureTable[3] = texture;
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_TEXTURE_GEN_S);  // as the fixed state leaves it before the first frame
  glEnable(GL_TEXTURE_GEN_T);
  auto mesh = makeSquare(0, 0, 0, 2);
  const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) mesh.vertices[i].u = uv[i][0], mesh.vertices[i].v = uv[i][1];
  mesh.textureId = 3;
  addMesh(scene, std::move(mesh));
  renderFrame();
  struct Probe {
    double x, y;
    std::array<uint8_t, 3> colour;
  };
  const Probe probes[] = {
      {-1, -1, {255, 0, 0}}, {1, -1, {0, 255, 0}}, {1, 1, {255, 255, 0}}, {-1, 1, {0, 0, 255}}};
  for (const Probe& p : probes) {
    const auto at = project(p.x, p.y, 0);
    EXPECT_EQ(rgbAt(int(at[0]), int(at[1])), p.colour) << p.x << ", " << p.y;
  }
  glDisable(GL_TEXTURE_2D);
  display::TextureTable[3] = 0;
  glDeleteTextures(1, &texture);
}

TEST_F(RenderDraw, AFlareMeshDrawsOneQuadPerVertexAtTheVertexPositions) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  display::TextureTable[6] = texture;
  auto mesh = makeMesh({vec(-3, 0, 0), vec(0, 2, 0), vec(3, -1, 0)}, {{0, 1, 2}});
  mesh.mappingMode = geometry::FlarePoints;
  mesh.position = vec(5, 0, 0);   // not added to flares
  mesh.rotation = vec(0, 0, 90);  // but the rotation is: (x, y) turns to (-y, x)
  mesh.textureId = 6;
  addMesh(scene, std::move(mesh));
  glColor3f(1, 0, 0);
  renderFrame();

  // The first quad takes the colour current at the start, the others white.
  const double centres[3][2] = {{0, -3}, {-2, 0}, {1, 3}};
  const std::array<uint8_t, 3> colours[3] = {{255, 0, 0}, {255, 255, 255}, {255, 255, 255}};
  for (int i = 0; i < 3; ++i) {
    const auto at = project(centres[i][0] + 0.5, centres[i][1] + 0.5, 0);
    EXPECT_EQ(rgbAt(int(at[0]), int(at[1])), colours[i]) << "flare " << i;
  }
  // Three squares of half-size 1 and nothing else: no face, no flare at
  // the mesh position.
  const auto lo = project(-1, -1, 0), hi = project(1, 1, 0);
  const double side = hi[0] - lo[0];
  EXPECT_NEAR(double(litBox().lit), 3 * side * (hi[1] - lo[1]), 3 * 2 * 2 * side);
  const auto shifted = project(5, -3, 0);
  EXPECT_EQ(rgbAt(int(shifted[0]), int(shifted[1])), (std::array<uint8_t, 3>{0, 0, 0}));
  GLint bound = 0;  // the flare mesh's texture, bound for its quads
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(GLuint(bound), texture);
  display::TextureTable[6] = 0;
  glDeleteTextures(1, &texture);
}

TEST_F(RenderDraw, MagneticMeshesAreDisplacedForTheFrameAndReturnOnlyWhenTheSceneHasMagnets) {
  struct Case {
    const char* name;
    bool magnet;    // a magnet of strength 1 at the origin
    bool magnetic;  // the mesh follows the magnets
    double drawnHalfSize;
    bool restored;  // positions equal the rest positions after the frame
  };
  // A corner at distance r = sqrt 2 moves to r (1 + 1 / (r^2 + 1)) = 4/3 r.
  const Case cases[] = {{"magnetic mesh with a magnet", true, true, 4.0 / 3.0, true},
                        {"magnetic mesh without magnets", false, true, 1.0, false},
                        {"plain mesh with a magnet", true, false, 1.0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene::Scene s;
    s.camera = scene.camera;
    if (c.magnet) s.addMagnet(0, 0, 0, 1);
    auto mesh = makeSquare(0, 0, 0, 1);
    for (Vertex& v : mesh.vertices) v.restPosition.x += 0.5f;  // shows whether it comes back
    mesh.magnetic = c.magnetic;
    Mesh& m = addMesh(s, std::move(mesh));
    renderFrame(s);
    expectSquare(0, 0, c.drawnHalfSize);
    for (const Vertex& v : m.vertices) {
      EXPECT_EQ(v.position.x == v.restPosition.x, c.restored);
      EXPECT_EQ(std::fabs(v.position.y), 1.0f);
    }
  }
}

TEST_F(RenderDraw, AVortexMagneticMeshShowsOnlyThisFramesTwistButItsNormalsKeepEveryFrame) {
  struct Case {
    const char* name;
    bool magnet;        // a magnet of strength 0: present, but moves nothing
    double drawnAngle;  // twist of the positions drawn in the second frame, radians
  };
  const Case cases[] = {{"with magnets", true, 0.1}, {"without magnets", false, 0.2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene::Scene s;
    s.camera = scene.camera;
    if (c.magnet) s.addMagnet(0, 0, 0, 0);
    // A bar along x, every vertex in ring 0, so each frame turns it by 0.1
    // about z.
    auto mesh = makeSquare(0, 0, 0, 1);
    for (Vertex& v : mesh.vertices) {
      v.position.x = v.restPosition.x = 3.0f * v.position.x;
      v.position.y = v.restPosition.y = 0.1f * v.position.y;
      v.normal = vec(1, 0, 0);
    }
    mesh.vortex = mesh.magnetic = true;
    mesh.cullFace = false;
    mesh.assignVortexRings(0.0f, vec(0, 0, 0));
    mesh.setVortexAngles(0, 0, 0.1f);
    Mesh& m = addMesh(s, std::move(mesh));
    s.render();
    renderFrame(s);

    // The bar's top reaches 3 sin a + 0.1 cos a.
    const double a = c.drawnAngle;
    const auto top = project(0, 3 * std::sin(a) + 0.1 * std::cos(a), 0);
    EXPECT_NEAR(litBox().y1 + 1, top[1], 1.5);
    for (const Vertex& v : m.vertices) {
      EXPECT_NEAR(v.normal.x, std::cos(0.2), 1e-6);
      EXPECT_NEAR(std::fabs(v.normal.y), std::sin(0.2), 1e-6);
      EXPECT_EQ(v.position.x == v.restPosition.x, c.magnet);
    }
  }
}

}  // namespace
