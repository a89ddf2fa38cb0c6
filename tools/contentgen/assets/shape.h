// shape.h - a triangle mesh under construction, as the generator builds it
// before it becomes a 3DS object: points, texture coordinates, triangles.
//
// Plain containers and a few whole-shape operations (merge, move, counts).
// Faces are wound counter-clockwise seen from the side they face, so the
// reader's face normal (B - A) x (C - A) points out of the surface.
// Not here: the procedural shapes (shapes.h) and the file format (writer_3ds.h).
// Depends on the C++ standard library only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace assets {

struct Point3 {
  float x = 0.0f;  // model units
  float y = 0.0f;
  float z = 0.0f;
};

struct TexCoord {
  float u = 0.0f;  // texture repeats; 0 .. 1 is the picture once
  float v = 0.0f;  // v = 0 is the picture's bottom row
};

using Triangle = std::array<uint32_t, 3>;  // corner indices into Shape::points

struct Shape {
  std::string name;             // object name written into the file
  std::vector<Point3> points;   // vertex positions
  std::vector<TexCoord> uv;     // one per point, or empty (no mapping list)
  std::vector<Triangle> faces;  // counter-clockwise seen from outside
};

// Appends every point, coordinate and face of `part` to `into`, renumbering
// the part's face indices. Both must agree on having texture coordinates.
void appendShape(Shape& into, const Shape& part);

// Moves every point by (dx, dy, dz).
void translateShape(Shape& shape, double dx, double dy, double dz);

}  // namespace assets
