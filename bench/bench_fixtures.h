// bench_fixtures.h - the meshes and files the benchmarks work on: a rippled
// height-field grid (through the content generator's shapes), its copy as a
// demo Mesh, and a temporary folder that is removed when its owner goes.
//
// The grid is a plain surface of (cells + 1)^2 points and 2 cells^2 faces,
// every vertex shared by up to six faces as in the content set's meshes, so
// normals, deformers and readers see the work a real mesh gives them.
// Not here: writing 3DS files (the content generator's writer_3ds.h).
// Depends on geometry/mesh.h and the content generator's assets/shapes.h.
#pragma once

#include "assets/shapes.h"
#include "geometry/mesh.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace benchfixtures {

// A square of side 2 * half in the xz plane, centred on the origin, with a
// gentle ripple in y so no two neighbouring faces share a normal.
inline assets::Shape rippleGrid(const std::string& name, int cells, double half) {
  const assets::Surface surface = [half](double s, double t) {
    const double x = (s - 0.5) * 2.0 * half, z = (t - 0.5) * 2.0 * half;
    return assets::Vec3{x, 0.5 * std::sin(0.7 * x) * std::cos(0.5 * z), z};
  };
  // s runs along x and t along z, so ds x dt points down: flip to face up.
  return assets::gridShape(name, surface, cells, cells, 4.0, 4.0, true);
}

// The shape as the 3DS reader would leave it before computeNormals: rest and
// current positions equal, texture coordinates copied, counts in step.
inline geometry::Mesh meshFromShape(const assets::Shape& shape) {
  geometry::Mesh mesh;
  mesh.vertices.resize(shape.points.size());
  for (std::size_t i = 0; i < shape.points.size(); ++i) {
    geometry::Vertex& vertex = mesh.vertices[i];
    const assets::Point3& p = shape.points[i];
    vertex.position.set(p.x, p.y, p.z, 0.0f);
    vertex.restPosition = vertex.position;
    if (i < shape.uv.size()) {
      vertex.u = shape.uv[i].u;
      vertex.v = shape.uv[i].v;
    }
  }
  mesh.faces.resize(shape.faces.size());
  for (std::size_t i = 0; i < shape.faces.size(); ++i) {
    mesh.faces[i].a = int32_t(shape.faces[i][0]);
    mesh.faces[i].b = int32_t(shape.faces[i][1]);
    mesh.faces[i].c = int32_t(shape.faces[i][2]);
  }
  mesh.vertexCount = int32_t(mesh.vertices.size());
  mesh.faceCount = int32_t(mesh.faces.size());
  return mesh;
}

// A fresh folder under the system's temporary directory, removed with all
// it holds when the owner is destroyed. path is empty when none could be made.
struct TempDir {
  std::filesystem::path path;  // absolute; empty on failure

  TempDir() {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) return;
    std::string pattern = (base / "talv_bench_XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~TempDir() {
    std::error_code ignored;  // nothing to do about a folder that will not go
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
};

}  // namespace benchfixtures
