// mesh.cpp - Mesh::faceInRange and Mesh::computeNormals.
#include "geometry/mesh.h"

#include <cstddef>

namespace geometry {

bool Mesh::faceInRange(const Face& face) const {
  const auto count = static_cast<int64_t>(vertices.size());
  return face.a >= 0 && face.a < count && face.b >= 0 && face.b < count && face.c >= 0 && face.c < count;
}

void Mesh::computeNormals() {
  // 1. Face normals, every one of them before any vertex normal is formed.
  for (Face& face : faces) {
    if (!faceInRange(face)) continue;
    const Vector& A = vertices[size_t(face.a)].position;
    const Vector& B = vertices[size_t(face.b)].position;
    const Vector& C = vertices[size_t(face.c)].position;
    const double bx = double(B.x) - A.x, by = double(B.y) - A.y, bz = double(B.z) - A.z;
    const double cx = double(C.x) - A.x, cy = double(C.y) - A.y, cz = double(C.z) - A.z;
    face.normal.x = f32(by * cz - bz * cy);
    face.normal.y = f32(bz * cx - bx * cz);
    face.normal.z = f32(bx * cy - by * cx);
    face.normal.normalize();
  }

  // 2. Vertex normals: the plain average of the unit face normals, summed in
  // float in face order and, within a face, a, b, c; not normalised again.
  struct Sum {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    int32_t count = 0;
  };
  std::vector<Sum> sums(vertices.size());
  for (const Face& face : faces) {
    if (!faceInRange(face)) continue;
    for (int32_t corner : {face.a, face.b, face.c}) {
      Sum& s = sums[size_t(corner)];
      s.x = f32(double(s.x) + face.normal.x);
      s.y = f32(double(s.y) + face.normal.y);
      s.z = f32(double(s.z) + face.normal.z);
      ++s.count;
    }
  }
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    Vector& n = vertices[i].normal;
    const Sum& s = sums[i];
    if (s.count == 0) {  // a vertex no face uses
      n.x = n.y = n.z = 0.0f;
      continue;
    }
    n.x = f32(double(s.x) / s.count);
    n.y = f32(double(s.y) / s.count);
    n.z = f32(double(s.z) / s.count);
  }
}

}  // namespace geometry
