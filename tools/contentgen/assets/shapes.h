// shapes.h - the procedural shapes of the content set: tubes along curves
// (tori, torus knots, straight and tapered tubes), spheres, discs, height
// field terrains, and point clouds for flare meshes.
//
// Every surface is a grid of (segments + 1) x (sides + 1) points with the
// seam points doubled so texture coordinates run 0 .. repeats without a
// jump; triangles of zero area (at poles and tips) are left out. Faces point
// outward (shape.h). Deterministic: the clouds draw from their own seeded
// generator, never the C library's.
// Not here: where the shapes stand in the scenes (scenes.cpp).
// Depends on assets/shape.h.
#pragma once

#include "assets/shape.h"

#include <cstdint>
#include <functional>

namespace assets {

struct Vec3 {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

// A point of a parametric surface for (s, t) in [0, 1] x [0, 1].
using Surface = std::function<Vec3(double s, double t)>;

// The grid over a surface: s in `segments` steps, t in `sides` steps,
// texture coordinates (s * uRepeat, t * vRepeat). Faces are wound so that
// dP/ds x dP/dt is their front side; `flip` turns them round.
Shape gridShape(const std::string& name, const Surface& surface, int segments, int sides, double uRepeat,
                double vRepeat, bool flip);

// A closed curve for p in [0, 1) (p = 1 is the start again).
using Curve = std::function<Vec3(double p)>;

// A round tube of `radius` along a closed curve, its cross-section kept
// upright with respect to `reference` (the frame's normal is the part of
// reference(p) across the curve).
Shape tubeAlongCurve(const std::string& name, const Curve& curve, const Curve& reference, double radius,
                     int segments, int sides, double uRepeat, double vRepeat);

// A torus around the y axis: ring radius `ring`, tube radius `tube`.
Shape torusShape(const std::string& name, double ring, double tube, int segments, int sides, double uRepeat,
                 double vRepeat);

// A (p, q) torus knot around the y axis: p turns round the axis, q round the
// core ring of radius `ring`, which it leaves by `swing`.
Shape torusKnotShape(const std::string& name, int p, int q, double ring, double swing, double tube,
                     int segments, int sides, double uRepeat, double vRepeat);

// A sphere around the origin, poles on the y axis.
Shape sphereShape(const std::string& name, double radius, int segments, int rings, double uRepeat,
                  double vRepeat);

// An open cylinder around the y axis from y0 to y1 (outside faces outward).
Shape cylinderShape(const std::string& name, double radius, double y0, double y1, int segments, int stacks,
                    double uRepeat, double vRepeat);

// A flat ring in the plane y = height between inner and outer radius, facing up.
Shape discShape(const std::string& name, double inner, double outer, double height, int segments, int rings,
                double uRepeat, double vRepeat);

// A flat regular polygon of `segments` sides (a multiple of 4) in the
// plane y = height, facing up, whose sides touch the circle of `radius` and
// lie along the axes, in `rings` rings. The picture is laid on it flat, once
// over the square [-radius, radius]^2 (u along x, v along z), so the polygon
// stays inside the picture and needs only as many triangles as its lighting
// wants, not as many as a round outline would.
Shape flatDiscShape(const std::string& name, double radius, double height, int segments, int rings);

// A height field over the square [-half, half]^2 of the xz plane, facing up.
Shape terrainShape(const std::string& name, double half, int cells,
                   const std::function<double(double x, double z)>& height, double repeats);

// A cone from `base` along `direction` (need not be unit) of length
// `length`, its radius shrinking from `radius` at the base to 0 at the tip,
// in `stacks` steps so deformers bend it smoothly.
Shape spikeShape(const std::string& name, Vec3 direction, double baseDistance, double length, double radius,
                 int stacks, int sides);

// A small deterministic generator for the clouds (xorshift32).
struct CloudRandom {
  uint32_t state = 0x9E3779B9u;  // any value but 0
  double next();                 // uniform in [0, 1)
};

// Points for a flare mesh (no faces, no texture coordinates).
// A spiral disc in the xy plane (faces +z): `arms` arms out to `radius`.
Shape spiralCloud(const std::string& name, int count, int arms, double inner, double radius, double thickness,
                  uint32_t seed);
// Points on the part of a sphere shell above height `minY` (a sky dome).
Shape domeCloud(const std::string& name, int count, double radius, double minY, uint32_t seed);

}  // namespace assets
