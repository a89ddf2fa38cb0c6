// The 3DS writer and the procedural shapes: files the demo's reader takes
// as written, refusals of what the format cannot hold, and surfaces that
// face outward.
#include "assets/shapes.h"
#include "assets/writer_3ds.h"
#include "assets_test_support.h"
#include "platform/doubles/doubles.h"
#include "scene/scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <set>

namespace {

using assets::Point3;
using assets::Shape;

// Four points and two triangles that share the edge 0-2. The values differ by axis (2, 4, -6) and
// one mapping value is 0.5, so swapped axes or mixed-up u and v show in the comparison. The
// refusal test relies on the count: 4 is the first index out of range.
assets::Shape quad() {
  Shape s;
  s.name = "quad";
  s.points = {{0, 0, 0}, {2, 0, 0}, {2, 4, 0}, {0, 4, -6}};
  s.uv = {{0, 0}, {1, 0}, {1, 1}, {0, 0.5f}};
  s.faces = {{0, 1, 2}, {0, 2, 3}};
  return s;
}

TEST(Writer3ds, TheReaderImportsWhatWasWritten) {
  std::string error;
  const std::string path = testsupport::tempDirectory() + "/quad.3ds";
  ASSERT_TRUE(assets::write3ds(path, quad(), {}, error)) << error;

  platform::doubles::BoxRecorder boxes;
  scene::Scene scene;
  display::FailureLog shown;
  // A true result means failure here, the reverse of write3ds. The scale of 0.5 turns the last
  // point (0, 4, -6) into (0, 2, -3), which the loop below expects.
  ASSERT_FALSE(scene.import3ds(path.c_str(), 0.5f, shown));
  ASSERT_EQ(scene.meshCount, 1);
  const geometry::Mesh& mesh = scene.meshes[0];
  ASSERT_EQ(mesh.vertexCount, 4);
  ASSERT_EQ(mesh.faceCount, 2);
  const Shape source = quad();
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(mesh.vertices[i].restPosition.x, source.points[i].x * 0.5f);
    EXPECT_FLOAT_EQ(mesh.vertices[i].restPosition.y, source.points[i].y * 0.5f);
    EXPECT_FLOAT_EQ(mesh.vertices[i].restPosition.z, source.points[i].z * 0.5f);
    EXPECT_FLOAT_EQ(mesh.vertices[i].u, source.uv[i].u);
    EXPECT_FLOAT_EQ(mesh.vertices[i].v, source.uv[i].v);
  }
  // The second face must keep its corner order as well as its corners, since the order decides
  // which side it faces.
  EXPECT_EQ(mesh.faces[1].a, 0);
  EXPECT_EQ(mesh.faces[1].b, 2);
  EXPECT_EQ(mesh.faces[1].c, 3);
  EXPECT_TRUE(boxes.boxes().empty());
}

// Walks the chunk tree; every chunk must fit in its parent. Collects ids.
bool walk(const std::string& bytes, size_t begin, size_t end, std::set<uint16_t>& ids) {
  // Ids whose body is nothing but further chunks. Any other id is skipped by its length, except
  // 0x4000, whose children start after a name.
  static const std::set<uint16_t> containers = {0x4D4D, 0x3D3D, 0x4100, 0xAFFF, 0xA020, 0xB000};
  size_t at = begin;
  while (at < end) {
    // A chunk header takes six bytes: two for the id, four for the length.
    if (end - at < 6) return false;
    uint16_t id;
    uint32_t length;
    std::memcpy(&id, bytes.data() + at, 2);
    std::memcpy(&length, bytes.data() + at + 2, 4);
    // The length counts the header too, so anything below 6 is malformed, and a zero would keep
    // the loop at the same place for ever. Comparing with the bytes left avoids a sum that could
    // overflow.
    if (length < 6 || length > end - at) return false;
    ids.insert(id);
    size_t body = at + 6;
    // For "quad" the name takes five bytes with its terminator, so the children start 11 bytes
    // after the chunk does.
    if (id == 0x4000) body = bytes.find('\0', body) + 1;  // object name
    if (containers.count(id) || id == 0x4000) {
      if (!walk(bytes, body, at + length, ids)) return false;
    }
    at += length;
  }
  // The loop itself cannot step past the end. This is false when the walk was started beyond it,
  // as when an object name's terminator lies outside its chunk.
  return at == end;
}

TEST(Writer3ds, ChunksNestAndIncludeWhatToolsWriteAroundTheMesh) {
  std::string bytes, error;
  ASSERT_TRUE(assets::encode3ds(quad(), {}, bytes, error)) << error;
  std::set<uint16_t> ids;
  ASSERT_TRUE(walk(bytes, 0, bytes.size(), ids));
  // The ids of all levels land in one set, so this checks presence, not order or parent.
  for (uint16_t id : {0x4D4D, 0x3D3D, 0x4000, 0x4100, 0x4110, 0x4120, 0x4140, 0xAFFF, 0xB000, 0x4160}) {
    EXPECT_TRUE(ids.count(id)) << std::hex << id;
  }
}

TEST(Writer3ds, RefusesWhatTheFormatCannotHold) {
  Shape tooManyPoints = quad();
  tooManyPoints.points.resize(assets::MaxElements3ds + 1);
  // The mapping grows along with the points, so that the count is the only thing wrong. The extra
  // faces below use valid indices for the same reason.
  tooManyPoints.uv.resize(assets::MaxElements3ds + 1);
  Shape tooManyFaces = quad();
  tooManyFaces.faces.resize(assets::MaxElements3ds + 1, {0, 1, 2});
  Shape badIndex = quad();
  badIndex.faces.push_back({0, 1, 4});
  Shape unevenMapping = quad();
  unevenMapping.uv.pop_back();
  for (const Shape* shape : {&tooManyPoints, &tooManyFaces, &badIndex, &unevenMapping}) {
    std::string bytes, error;
    EXPECT_FALSE(assets::encode3ds(*shape, {}, bytes, error));
    EXPECT_NE(error.find("quad"), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(assets::write3ds(testsupport::tempDirectory() + "/no/such/folder/x.3ds", quad(), {}, error));
  EXPECT_FALSE(error.empty());
}

// Every face of a closed shape points away from the shape's inside, given as
// the nearest inner point for a face centre.
struct OutwardCase {
  const char* name;
  Shape shape;
  std::function<assets::Vec3(assets::Vec3)> inside;
};

TEST(Shapes, FacesPointOutwardAndAreWellFormed) {
  const auto origin = [](assets::Vec3) { return assets::Vec3{}; };
  const auto onRing = [](double ring) {
    // The nearest point on the circle in the middle of the tube: with a ring of 5, a centre at (6,
    // 1, 0) gives (5, 0, 0). The centre must lie off the y axis, as r divides.
    return [ring](assets::Vec3 c) {
      const double r = std::hypot(c.x, c.z);
      return assets::Vec3{c.x / r * ring, 0.0, c.z / r * ring};
    };
  };
  const std::vector<OutwardCase> cases = {
      {"sphere", assets::sphereShape("s", 3.0, 20, 12, 1, 1), origin},
      {"torus", assets::torusShape("t", 5.0, 1.0, 40, 10, 1, 1), onRing(5.0)},
      {"cylinder", assets::cylinderShape("c", 2.0, -1.0, 3.0, 16, 4, 1, 1),
       [](assets::Vec3 c) {
         // The axis point at the same height, so only the sideways part of a normal counts. A
         // level face would give zero and be taken as inward.
         return assets::Vec3{0.0, c.y, 0.0};
       }},
      {"spike", assets::spikeShape("k", {1, 0, 0}, 1.0, 4.0, 0.8, 6, 8),
       [](assets::Vec3 c) {
         return assets::Vec3{c.x, 0.0, 0.0};
       }},
      {"disc", assets::discShape("d", 1.0, 4.0, 2.0, 24, 3, 1, 1),
       [](assets::Vec3 c) {
         // A point straight below the centre reduces the test to the sign of n.y: the faces must
         // look up.
         return assets::Vec3{c.x, c.y - 1.0, c.z};
       }},
      {"flat disc", assets::flatDiscShape("f", 4.0, 2.0, 8, 2),
       [](assets::Vec3 c) {
         return assets::Vec3{c.x, c.y - 1.0, c.z};
       }},
      {"terrain",
       assets::terrainShape(
           "g", 5.0, 6, [](double x, double z) { return 0.1 * x * z; }, 1),
       [](assets::Vec3 c) {
         return assets::Vec3{c.x, c.y - 100.0, c.z};
       }},
  };
  for (const OutwardCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Shape& s = c.shape;
    ASSERT_FALSE(s.faces.empty());
    EXPECT_EQ(s.uv.size(), s.points.size());
    int inward = 0;
    for (const assets::Triangle& f : s.faces) {
      // Must come before the lookups below; a failed ASSERT leaves the test before a bad index is
      // used.
      for (uint32_t i : f) ASSERT_LT(i, s.points.size());
      const Point3 A = s.points[f[0]], B = s.points[f[1]], C = s.points[f[2]];
      const double bx = B.x - A.x, by = B.y - A.y, bz = B.z - A.z;
      const double cx = C.x - A.x, cy = C.y - A.y, cz = C.z - A.z;
      // Cross product of AB and AC, so its direction follows the order of the corners.
      const assets::Vec3 n{by * cz - bz * cy, bz * cx - bx * cz, bx * cy - by * cx};
      EXPECT_GT(n.x * n.x + n.y * n.y + n.z * n.z, 0.0) << "a face of zero area";
      const assets::Vec3 centre{(A.x + B.x + C.x) / 3.0, (A.y + B.y + C.y) / 3.0, (A.z + B.z + C.z) / 3.0};
      const assets::Vec3 in = c.inside(centre);
      const double out = n.x * (centre.x - in.x) + n.y * (centre.y - in.y) + n.z * (centre.z - in.z);
      if (out <= 0.0) ++inward;
    }
    EXPECT_EQ(inward, 0);
  }
}

// A flat disc covers its whole circle whichever way it is turned (the
// title's sky turns behind the view), stays inside its picture, and has
// the picture laid on flat.
TEST(Shapes, AFlatDiscCoversItsCircleInsideItsPicture) {
  constexpr double Radius = 42.0;
  for (int sides : {8, 24}) {
    SCOPED_TRACE(sides);
    const Shape s = assets::flatDiscShape("f", Radius, -3.0, sides, 2);
    for (size_t i = 0; i < s.points.size(); ++i) {
      const Point3 p = s.points[i];
      EXPECT_EQ(p.y, -3.0f);
      // Limited by axis, not by distance: a polygon that covers the circle has corners outside it.
      // An octagon around radius 42 reaches about 45.5, yet fits the square when its sides line up
      // with the axes.
      EXPECT_LE(std::abs(p.x), Radius + 1e-4);
      EXPECT_LE(std::abs(p.z), Radius + 1e-4);
      // x from -42 to 42 maps to u from 0 to 1, with the middle at 0.5.
      EXPECT_NEAR(s.uv[i].u, 0.5 + p.x / (2.0 * Radius), 1e-6);
      EXPECT_NEAR(s.uv[i].v, 0.5 + p.z / (2.0 * Radius), 1e-6);
    }
    // Every point of the circle, sampled finely, lies in some face.
    int uncovered = 0;
    for (int k = 0; k < 3600; ++k) {
      // One sample every 0.1 degrees, drawn in slightly so that rounding where a side touches the
      // circle does not count as a gap.
      const double a = 2.0 * M_PI * k / 3600.0, x = Radius * 0.9999 * std::cos(a),
                   z = Radius * 0.9999 * std::sin(a);
      bool inside = false;
      for (const assets::Triangle& f : s.faces) {
        const Point3 A = s.points[f[0]], B = s.points[f[1]], C = s.points[f[2]];
        const auto side = [&](Point3 P, Point3 Q) {
          return (Q.x - P.x) * (z - P.z) - (Q.z - P.z) * (x - P.x);
        };
        const double d1 = side(A, B), d2 = side(B, C), d3 = side(C, A);
        // Either winding is accepted, and a zero counts as inside, so a sample on an edge shared
        // by two faces is covered.
        if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) inside = true;
      }
      if (!inside) ++uncovered;
    }
    EXPECT_EQ(uncovered, 0);
  }
}

TEST(Shapes, CloudsAreRepeatableAndStayInTheirBounds) {
  const Shape a = assets::domeCloud("d", 200, 40.0, 8.0, 5u);
  const Shape b = assets::domeCloud("d", 200, 40.0, 8.0, 5u);
  ASSERT_EQ(a.points.size(), 200u);
  EXPECT_TRUE(a.faces.empty());
  for (size_t i = 0; i < a.points.size(); ++i) {
    const Point3 p = a.points[i];
    // Compares bytes, which is stricter than ==: 0 and -0 would differ.
    EXPECT_EQ(std::memcmp(&p, &b.points[i], sizeof p), 0);
    EXPECT_NEAR(std::sqrt(double(p.x) * p.x + double(p.y) * p.y + double(p.z) * p.z), 40.0, 1e-3);
    EXPECT_GE(p.y, 8.0f - 1e-3f);
  }
  const Shape spiral = assets::spiralCloud("s", 300, 3, 7.0, 12.0, 1.0, 9u);
  for (const Point3& p : spiral.points) {
    const double r = std::hypot(p.x, p.y);
    EXPECT_GE(r, 7.0 - 1e-3);
    EXPECT_LE(r, 12.0 + 1e-3);
    // The thickness of 1.0 is split evenly about z = 0.
    EXPECT_LE(std::abs(p.z), 0.5f + 1e-6f);
  }
}

}  // namespace
