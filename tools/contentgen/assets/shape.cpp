// shape.cpp - whole-shape operations on the generator's meshes.
#include "assets/shape.h"

namespace assets {

// Merges and moves meshes in place. Corner indices are shifted by the point count taken before the
// insert, so a part's corner 2 appended to 10 points becomes 12.
void appendShape(Shape& into, const Shape& part) {
  const auto base = static_cast<uint32_t>(into.points.size());
  into.points.insert(into.points.end(), part.points.begin(), part.points.end());
  into.uv.insert(into.uv.end(), part.uv.begin(), part.uv.end());
  for (const Triangle& face : part.faces) {
    into.faces.push_back({face[0] + base, face[1] + base, face[2] + base});
  }
}

// Faces refer to points by index, so they and the texture coordinates stay valid.
void translateShape(Shape& shape, double dx, double dy, double dz) {
  for (Point3& p : shape.points) {
    p.x = float(double(p.x) + dx);
    p.y = float(double(p.y) + dy);
    p.z = float(double(p.z) + dz);
  }
}

}  // namespace assets
