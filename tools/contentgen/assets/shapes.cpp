// shapes.cpp - procedural surfaces and clouds.
#include "assets/shapes.h"

#include <cmath>
#include <numbers>

namespace assets {
namespace {

// Turns formulas into meshes: each surface builder hands gridShape a function from (s, t) to a
// position, and gridShape samples it into points, coordinates and faces. The directions in which s
// and t run decide the front side, so each builder passes the flip that suits its own formula;
// reversing or swapping a parameter means changing that flag too. Tori and knots go through
// tubeAlongCurve, which works out a cross-section frame at each step. The clouds bypass the grid
// and draw points from a local CloudRandom, so equal arguments give equal clouds.
constexpr double Tau = 2.0 * std::numbers::pi;
constexpr double DerivativeStep = 1e-5;  // curve parameter step for tangents
constexpr double ZeroArea = 1e-12;       // squared cross-product length of a skipped face

Vec3 add(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 scale(Vec3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec3 unit(Vec3 a) {
  const double length = std::sqrt(dot(a, a));
  // A zero vector comes back as zero instead of dividing by zero.
  return length > 0.0 ? scale(a, 1.0 / length) : Vec3{};
}

Point3 toPoint(Vec3 a) { return {float(a.x), float(a.y), float(a.z)}; }
Vec3 toVec(Point3 p) { return {p.x, p.y, p.z}; }

// Tests the stored float positions. At a sphere's lower pole sin(pi) is not exactly 0 in floating
// point, so comparing corners for equality would not be reliable.
bool degenerate(const Shape& shape, uint32_t a, uint32_t b, uint32_t c) {
  const Vec3 A = toVec(shape.points[a]);
  const Vec3 n = cross(sub(toVec(shape.points[b]), A), sub(toVec(shape.points[c]), A));
  return dot(n, n) < ZeroArea;
}

// Frame of a tube at curve parameter p: tangent, normal across it, binormal.
struct Frame {
  Vec3 tangent, normal, binormal;
};

// The tangent is a central difference, so a curve is also evaluated just outside its range, at
// -0.00001 and 1.00001. The normal is the reference minus its part along the tangent; a reference
// parallel to the curve leaves nothing to normalise and the tube collapses there.
Frame curveFrame(const Curve& curve, const Curve& reference, double p) {
  const Vec3 tangent = unit(sub(curve(p + DerivativeStep), curve(p - DerivativeStep)));
  const Vec3 ref = reference(p);
  const Vec3 normal = unit(sub(ref, scale(tangent, dot(ref, tangent))));
  return {tangent, normal, cross(tangent, normal)};
}

}  // namespace

// Both counts must be at least 1, since each is a divisor. All points are stored before any face,
// because the zero-area test reads them.
Shape gridShape(const std::string& name, const Surface& surface, int segments, int sides, double uRepeat,
                double vRepeat, bool flip) {
  Shape shape;
  shape.name = name;
  for (int i = 0; i <= segments; ++i) {
    const double s = double(i) / segments;
    for (int j = 0; j <= sides; ++j) {
      const double t = double(j) / sides;
      shape.points.push_back(toPoint(surface(s, t)));
      shape.uv.push_back({float(s * uRepeat), float(t * vRepeat)});
    }
  }
  // Points lie in runs of sides + 1: with 4 sides, (2, 1) is point 2 * 5 + 1 = 11.
  const auto at = [sides](int i, int j) { return uint32_t(i * (sides + 1) + j); };
  for (int i = 0; i < segments; ++i) {
    for (int j = 0; j < sides; ++j) {
      const uint32_t a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
      // The quad is split along a-c, so a collapsed edge costs just one triangle: at a sphere's
      // upper pole a and b coincide and the first is dropped, at a spike's tip b and c do.
      const Triangle first = flip ? Triangle{a, c, b} : Triangle{a, b, c};
      const Triangle second = flip ? Triangle{a, d, c} : Triangle{a, c, d};
      for (const Triangle& face : {first, second}) {
        if (!degenerate(shape, face[0], face[1], face[2])) shape.faces.push_back(face);
      }
    }
  }
  return shape;
}

Shape tubeAlongCurve(const std::string& name, const Curve& curve, const Curve& reference, double radius,
                     int segments, int sides, double uRepeat, double vRepeat) {
  // With binormal = tangent x normal, ds x dt points inward: flip.
  const Surface surface = [&](double s, double t) {
    const Frame f = curveFrame(curve, reference, s);
    const double angle = Tau * t;
    const Vec3 across = add(scale(f.normal, std::cos(angle)), scale(f.binormal, std::sin(angle)));
    return add(curve(s), scale(across, radius));
  };
  return gridShape(name, surface, segments, sides, uRepeat, vRepeat, true);
}

// The outward direction is already perpendicular to the circle, so it becomes the normal
// unchanged: t = 0 is the outer rim and t = 0.25 the top.
Shape torusShape(const std::string& name, double ring, double tube, int segments, int sides, double uRepeat,
                 double vRepeat) {
  const Curve circle = [ring](double p) {
    return Vec3{ring * std::cos(Tau * p), 0.0, ring * std::sin(Tau * p)};
  };
  const Curve outward = [](double p) { return Vec3{std::cos(Tau * p), 0.0, std::sin(Tau * p)}; };
  return tubeAlongCurve(name, circle, outward, tube, segments, sides, uRepeat, vRepeat);
}

// The knot lies on a torus of tube radius `swing`, and offCore is that torus's surface normal,
// which is why it suits as reference. Whole p and q close the curve at s = 1; a common factor, as
// in (2, 4), makes it retrace itself.
Shape torusKnotShape(const std::string& name, int p, int q, double ring, double swing, double tube,
                     int segments, int sides, double uRepeat, double vRepeat) {
  const Curve knot = [=](double s) {
    const double a = Tau * s;
    const double r = ring + swing * std::cos(q * a);
    return Vec3{r * std::cos(p * a), swing * std::sin(q * a), r * std::sin(p * a)};
  };
  // From the core ring to the knot: always across the knot's direction.
  const Curve offCore = [=](double s) {
    const double a = Tau * s;
    return Vec3{std::cos(q * a) * std::cos(p * a), std::sin(q * a), std::cos(q * a) * std::sin(p * a)};
  };
  return tubeAlongCurve(name, knot, offCore, tube, segments, sides, uRepeat, vRepeat);
}

// t runs from the upper pole down, so v = 0 is at the top.
Shape sphereShape(const std::string& name, double radius, int segments, int rings, double uRepeat,
                  double vRepeat) {
  const Surface surface = [radius](double s, double t) {
    const double longitude = Tau * s, polar = std::numbers::pi * t;
    return Vec3{radius * std::sin(polar) * std::cos(longitude), radius * std::cos(polar),
                radius * std::sin(polar) * std::sin(longitude)};
  };
  return gridShape(name, surface, segments, rings, uRepeat, vRepeat, false);
}

// Outward faces rely on y1 being above y0; swapped ends would turn them inward.
Shape cylinderShape(const std::string& name, double radius, double y0, double y1, int segments, int stacks,
                    double uRepeat, double vRepeat) {
  const Surface surface = [=](double s, double t) {
    return Vec3{radius * std::cos(Tau * s), y0 + (y1 - y0) * t, radius * std::sin(Tau * s)};
  };
  return gridShape(name, surface, segments, stacks, uRepeat, vRepeat, true);
}

Shape discShape(const std::string& name, double inner, double outer, double height, int segments, int rings,
                double uRepeat, double vRepeat) {
  const Surface surface = [=](double s, double t) {
    const double r = inner + (outer - inner) * t;
    return Vec3{r * std::cos(Tau * s), height, r * std::sin(Tau * s)};
  };
  return gridShape(name, surface, segments, rings, uRepeat, vRepeat, false);
}

Shape flatDiscShape(const std::string& name, double radius, double height, int segments, int rings) {
  // With 8 segments the corners lie at 1.082 * radius and start at 22.5 degrees, so side middles
  // fall on 0, 45 and 90 degrees and no point passes `radius` in x or z.
  const double corner = radius / std::cos(Tau / 2.0 / segments);  // centre to a corner
  const double turn = Tau / 2.0 / segments;  // a side's middle, not a corner, on each axis
  // Only the grid's points are taken, so each ring is a polygon.
  const Surface surface = [=](double s, double t) {
    const double angle = turn + Tau * s;
    return Vec3{corner * t * std::cos(angle), height, corner * t * std::sin(angle)};
  };
  Shape shape = gridShape(name, surface, segments, rings, 1.0, 1.0, false);
  for (std::size_t i = 0; i < shape.points.size(); ++i) {
    // Replaces the grid's coordinates with a flat projection: the centre gets (0.5, 0.5) and x =
    // radius gets u = 1.
    shape.uv[i] = {float(0.5 + shape.points[i].x / (2.0 * radius)),
                   float(0.5 + shape.points[i].z / (2.0 * radius))};
  }
  return shape;
}

// Spacing is 2 * half / cells: half 10 with 4 cells samples x and z at -10, -5, 0, 5 and 10.
Shape terrainShape(const std::string& name, double half, int cells,
                   const std::function<double(double x, double z)>& height, double repeats) {
  const Surface surface = [&](double s, double t) {
    const double x = -half + 2.0 * half * s, z = -half + 2.0 * half * t;
    return Vec3{x, height(x, z), z};
  };
  return gridShape(name, surface, cells, cells, repeats, repeats, true);
}

Shape spikeShape(const std::string& name, Vec3 direction, double baseDistance, double length, double radius,
                 int stacks, int sides) {
  const Vec3 axis = unit(direction);
  // Any reference not along the axis gives the cross-section's frame.
  const Vec3 ref = std::abs(axis.y) < 0.9 ? Vec3{0.0, 1.0, 0.0} : Vec3{1.0, 0.0, 0.0};
  const Vec3 normal = unit(sub(ref, scale(axis, dot(ref, axis))));
  const Vec3 binormal = cross(axis, normal);
  const Surface surface = [=](double s, double t) {
    const double angle = Tau * t;
    // With base distance 2, length 3 and 3 stacks, rings lie at 2, 3, 4 and 5 with 1, 2/3, 1/3 and
    // 0 of the radius. The base stays open.
    const double r = radius * (1.0 - s);
    const Vec3 across = add(scale(normal, std::cos(angle)), scale(binormal, std::sin(angle)));
    return add(scale(axis, baseDistance + length * s), scale(across, r));
  };
  return gridShape(name, surface, stacks, sides, 1.0, 1.0, true);
}

// A non-zero state never becomes 0, while 0 would repeat forever; hence the clouds replace seed 0
// with 1, and both seeds give the same cloud.
double CloudRandom::next() {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return double(state) / 4294967296.0;
}

Shape spiralCloud(const std::string& name, int count, int arms, double inner, double radius, double thickness,
                  uint32_t seed) {
  Shape shape;
  shape.name = name;
  CloudRandom random{seed != 0 ? seed : 1u};
  constexpr double Winding = 0.45;  // radians of arm curl per unit of radius
  constexpr double Spread = 0.35;   // radians of scatter across an arm
  for (int i = 0; i < count; ++i) {
    // The square root offsets the larger area of outer rings, which would otherwise look sparser.
    // A draw of 0.25 with inner 2 and radius 10 gives 6.
    const double r = inner + (radius - inner) * std::sqrt(random.next());
    // Points are dealt to the arms in turn, so `arms` must be at least 1.
    const double arm = Tau * double(i % arms) / arms;
    const double angle = arm + r * Winding + (random.next() - 0.5) * Spread;
    const double z = (random.next() - 0.5) * thickness;
    shape.points.push_back(toPoint({r * std::cos(angle), r * std::sin(angle), z}));
  }
  return shape;
}

Shape domeCloud(const std::string& name, int count, double radius, double minY, uint32_t seed) {
  Shape shape;
  shape.name = name;
  CloudRandom random{seed != 0 ? seed : 1u};
  // Clamped so that minY at or below -radius covers the whole sphere, and minY at or above radius
  // puts every point at the top.
  const double low = std::fmax(-1.0, std::fmin(1.0, minY / radius));
  for (int i = 0; i < count; ++i) {
    // Uniform height on the cap gives uniform density on the sphere.
    const double y = low + (1.0 - low) * random.next();
    const double around = Tau * random.next();
    // Rounding could lift y slightly above 1; the clamp keeps the square root from giving NaN.
    const double r = std::sqrt(std::fmax(0.0, 1.0 - y * y));
    shape.points.push_back(
        toPoint({radius * r * std::cos(around), radius * y, radius * r * std::sin(around)}));
  }
  return shape;
}

}  // namespace assets
