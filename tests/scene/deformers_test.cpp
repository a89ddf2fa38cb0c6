// Magnets and the vortex: displacement, ring assignment, history shift,
// twist directions and the one-frame-per-ring delay.
#include "scene/scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using geometry::Mesh;
using geometry::Vector;
using scene::Scene;

Vector point(float x, float y, float z) {
  Vector v;
  v.set(x, y, z, 0);
  return v;
}

TEST(Magnets, NoMagnetsAndAPointOnTheMagnetStayPut) {
  Scene s;
  Vector p = point(1, 2, 3);
  s.applyMagnets(p);
  EXPECT_EQ(p.x, 1.0f);
  EXPECT_EQ(p.y, 2.0f);
  EXPECT_EQ(p.z, 3.0f);

  s.addMagnet(1, 2, 3, 5);
  s.applyMagnets(p);
  EXPECT_EQ(p.x, 1.0f);
  EXPECT_EQ(p.y, 2.0f);
  EXPECT_EQ(p.z, 3.0f);
}

TEST(Magnets, DisplacementAlongTheRay) {
  struct Case {
    float strength;
    float distance;  // vertex distance from the magnet before
    float expected;  // signed position along the ray afterwards
  } cases[] = {
      {1.0f, 1.0f, 1.5f},                          // distance 1 ends at 1 + s / 2
      {4.0f, 1.0f, 3.0f},    {-1.0f, 1.0f, 0.5f},  // pulled in
      {-5.0f, 2.0f, 0.0f},                         // exactly r^2 + 1: lands on the magnet
      {-10.0f, 2.0f, -2.0f},                       // stronger: carried through to the other side
      {2.0f, 3.0f, 3.6f},                          // 3 * (1 + 2 / 10)
  };
  for (const Case& c : cases) {
    Scene s;
    s.addMagnet(10, -1, 2, c.strength);
    Vector p = point(10, -1, 2 + c.distance);
    p.w = 7;  // not a coordinate: left alone
    s.applyMagnets(p);
    EXPECT_FLOAT_EQ(p.x, 10.0f);
    EXPECT_FLOAT_EQ(p.y, -1.0f);
    EXPECT_NEAR(p.z - 2.0f, c.expected, 1e-5) << c.strength << " at " << c.distance;
    EXPECT_EQ(p.w, 7.0f);
  }
}

TEST(Magnets, AppliedInListOrderEachToThePreviousResult) {
  // Magnet A at the origin pushes (1,0,0) to 1.5; magnet B at x = 2 then acts
  // on distance 0.5. The other order gives a different point.
  auto run = [](bool aFirst) {
    Scene s;
    if (aFirst) s.addMagnet(0, 0, 0, 1);
    s.addMagnet(2, 0, 0, 1);
    if (!aFirst) s.addMagnet(0, 0, 0, 1);
    Vector p = point(1, 0, 0);
    s.applyMagnets(p);
    return p.x;
  };
  // A then B: 1.5 -> B pushes from distance 0.5 by f = 1 / 1.25 = 0.8 -> 2 - 0.9 = 1.1
  EXPECT_NEAR(run(true), 1.1f, 1e-6);
  // B then A: 1 -> B: distance 1, f = 0.5 -> 0.5; A: distance 0.5, f = 0.8 -> 0.9
  EXPECT_NEAR(run(false), 0.9f, 1e-6);
}

Mesh meshAt(std::initializer_list<Vector> positions) {
  Mesh m;
  for (const Vector& p : positions) {
    geometry::Vertex v;
    v.position = p;
    v.restPosition = p;
    m.vertices.push_back(v);
  }
  m.vertexCount = int32_t(m.vertices.size());
  return m;
}

TEST(VortexRings, IntegerPartOfScaledDistance) {
  Mesh m = meshAt({point(0.49f, 0, 0), point(0, 0.5f, 0), point(0, 0, -1.99f), point(0, 0, 0)});
  m.assignVortexRings(2.0f, Vector{});
  EXPECT_EQ(m.vertices[0].ring, 0);
  EXPECT_EQ(m.vertices[1].ring, 1);
  EXPECT_EQ(m.vertices[2].ring, 3);
  EXPECT_EQ(m.vertices[3].ring, 0);
  EXPECT_EQ(m.vortexRingMax, 3);
  ASSERT_EQ(m.vortexHistory.size(), 4u);

  // A centre other than the origin is subtracted after scaling.
  Mesh shifted = meshAt({point(1, 0, 0)});
  shifted.assignVortexRings(2.0f, point(2, 0, 0));
  EXPECT_EQ(shifted.vertices[0].ring, 0);

  // A repeated call replaces the history with a new zeroed one.
  m.setVortexAngles(1, 2, 3);
  m.vertices[2].position = point(0.1f, 0, 0);
  m.assignVortexRings(2.0f, Vector{});
  EXPECT_EQ(m.vortexRingMax, 1);
  ASSERT_EQ(m.vortexHistory.size(), 2u);
  EXPECT_EQ(m.vortexHistory[0].x, 0.0f);
}

TEST(VortexRings, SmallEmptyAndStrayMeshes) {
  Mesh near = meshAt({point(0.2f, 0.2f, 0), point(-0.3f, 0, 0.1f)});
  near.assignVortexRings(2.0f, Vector{});
  EXPECT_EQ(near.vortexRingMax, 0);
  EXPECT_EQ(near.vortexHistory.size(), 1u);

  Mesh empty;
  empty.assignVortexRings(2.0f, Vector{});
  EXPECT_EQ(empty.vortexRingMax, 0);
  EXPECT_EQ(empty.vortexHistory.size(), 1u);

  // Far, infinite and NaN positions must not make the history huge.
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Mesh stray = meshAt({point(1e30f, 0, 0), point(inf, 0, 0), point(nan, 0, 0), point(1, 0, 0)});
  stray.assignVortexRings(2.0f, Vector{});
  EXPECT_EQ(stray.vertices[0].ring, scene::VortexRingLimit);
  EXPECT_EQ(stray.vertices[1].ring, scene::VortexRingLimit);
  EXPECT_EQ(stray.vertices[2].ring, 0);
  EXPECT_EQ(stray.vertices[3].ring, 2);
  EXPECT_EQ(stray.vortexRingMax, scene::VortexRingLimit);
  EXPECT_EQ(stray.vortexHistory.size(), std::size_t(scene::VortexRingLimit) + 1);
}

TEST(VortexHistory, ShiftMovesEntriesOutwardAndSettersTouchEntryZero) {
  Mesh m = meshAt({point(0, 0, 1.6f)});  // ring 3
  m.assignVortexRings(2.0f, Vector{});
  ASSERT_EQ(m.vortexHistory.size(), 4u);
  m.vortexHistory[3].w = 9;  // not an angle: never copied
  m.setVortexAngles(0.1f, 0.2f, 0.3f);
  m.shiftVortexHistory();
  m.setVortexAngles(1, 2, 3);
  m.addVortexAngles(0.5f, -1, 0.25f);
  EXPECT_EQ(m.vortexHistory[0].x, 1.5f);
  EXPECT_EQ(m.vortexHistory[0].y, 1.0f);
  EXPECT_EQ(m.vortexHistory[0].z, 3.25f);
  EXPECT_EQ(m.vortexHistory[1].y, 0.2f);
  EXPECT_EQ(m.vortexHistory[2].x, 0.0f);
  m.shiftVortexHistory();
  EXPECT_EQ(m.vortexHistory[1].x, 1.5f);  // after a shift entries 0 and 1 are equal
  EXPECT_EQ(m.vortexHistory[2].z, 0.3f);
  EXPECT_EQ(m.vortexHistory[3].x, 0.0f);
  EXPECT_EQ(m.vortexHistory[3].w, 9.0f);

  // A mesh never given rings has no history: nothing to set, shift or twist.
  Mesh bare = meshAt({point(1, 0, 0)});
  bare.setVortexAngles(1, 1, 1);
  bare.addVortexAngles(1, 1, 1);
  bare.shiftVortexHistory();
  Vector p = point(1, 0, 0), n = point(0, 0, 1);
  bare.twistVertex(p, n, 0);
  EXPECT_TRUE(bare.vortexHistory.empty());
  EXPECT_EQ(p.x, 1.0f);
}

TEST(VortexTwist, TurnsPositionAndNormalByTheRingsAngles) {
  const float quarter = float(M_PI / 2);
  struct Case {
    Vector angles;
    Vector in;
    Vector out;
  } cases[] = {
      {point(quarter, 0, 0), point(0, 1, 0), point(0, 0, -1)},  // X: +y toward -z
      {point(0, quarter, 0), point(0, 0, 1), point(1, 0, 0)},   // Y: +z toward +x
      {point(0, 0, quarter), point(1, 0, 0), point(0, 1, 0)},   // Z: +x toward +y
  };
  for (const Case& c : cases) {
    Mesh m = meshAt({point(0, 0, 1.2f)});  // ring 2
    m.assignVortexRings(2.0f, Vector{});
    m.vortexHistory[2].set(c.angles.x, c.angles.y, c.angles.z, 0);
    Vector p = c.in, n = c.in;
    m.twistVertex(p, n, 2);
    EXPECT_NEAR(p.x, c.out.x, 1e-6);
    EXPECT_NEAR(p.y, c.out.y, 1e-6);
    EXPECT_NEAR(p.z, c.out.z, 1e-6);
    EXPECT_NEAR(n.x, c.out.x, 1e-6);
    EXPECT_NEAR(n.y, c.out.y, 1e-6);
    EXPECT_NEAR(n.z, c.out.z, 1e-6);
    m.twistVertex(p, n, 7);  // a ring outside the history is ignored
    EXPECT_NEAR(p.x, c.out.x, 1e-6);
  }
}

// The whole mesh at once gives exactly, bit for bit, what turning each
// vertex on its own gives, rings outside the history included.
TEST(VortexTwist, TheWholeMeshTurnsAsEachVertexAlone) {
  std::vector<Vector> points;
  for (int i = 0; i < 40; ++i)
    points.push_back(point(0.37f * float(i), 0.11f * float(i % 7) - 0.3f, 0.05f * float(i % 5)));
  Mesh whole;
  for (const Vector& p : points) {
    geometry::Vertex v;
    v.position = p;
    v.normal = point(0.3f, -0.8f, 0.52f);
    whole.vertices.push_back(v);
  }
  whole.assignVortexRings(1.5f, point(0.5f, 0, 0));
  ASSERT_GT(whole.vortexRingMax, 10);
  for (size_t k = 0; k < whole.vortexHistory.size(); ++k)
    whole.vortexHistory[k].set(0.013f * float(k) + 0.2f, -0.7f + 0.05f * float(k), 2.9f - 0.31f * float(k),
                               0);
  whole.vertices[3].ring = -1;  // outside the history: left alone
  whole.vertices[4].ring = whole.vortexRingMax + 5;
  Mesh single = whole;
  whole.twistVertices();
  for (geometry::Vertex& vertex : single.vertices)
    single.twistVertex(vertex.position, vertex.normal, vertex.ring);
  for (size_t i = 0; i < whole.vertices.size(); ++i) {
    EXPECT_EQ(std::memcmp(&whole.vertices[i].position, &single.vertices[i].position, sizeof(Vector)), 0) << i;
    EXPECT_EQ(std::memcmp(&whole.vertices[i].normal, &single.vertices[i].normal, sizeof(Vector)), 0) << i;
  }
  EXPECT_EQ(std::memcmp(&whole.vertices[3].position, &points[3], sizeof(Vector)), 0);
  EXPECT_NE(whole.vertices[10].position.x, points[10].x);  // the turn did turn
}

TEST(VortexTwist, RingKFollowsTheAnglesOfKMinusOneFramesAgo) {
  Mesh m = meshAt({point(0, 0, 0), point(0.6f, 0, 0), point(1.1f, 0, 0), point(1.6f, 0, 0)});
  m.assignVortexRings(2.0f, Vector{});
  ASSERT_EQ(m.vortexRingMax, 3);
  // Frame f sets angle z = f / 10 and then renders (shift, twist).
  for (int frame = 1; frame <= 5; ++frame) {
    m.setVortexAngles(0, 0, float(frame) / 10);
    m.shiftVortexHistory();
    for (int ring = 0; ring <= 3; ++ring) {
      const int source = ring == 0 ? frame : frame - (ring - 1);
      const float expected = source >= 1 ? float(source) / 10 : 0.0f;
      EXPECT_EQ(m.vortexHistory[ring].z, expected) << "frame " << frame << " ring " << ring;
    }
  }
}

}  // namespace
