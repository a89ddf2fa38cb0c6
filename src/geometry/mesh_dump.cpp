// mesh_dump.cpp - the mesh text dump (behind Scene::dumpMeshes): every mesh of
// a list as readable text (counts, then each vertex's position, u/v and
// normal, then each face's corners), for checking what the readers and the
// normals produced.
//
// Positions are the current ones, so a dump taken mid-frame shows deformed
// vertices. The dump changes nothing; write errors after the open are ignored.
// Depends on geometry/mesh_dump.h and the C standard library.
#include "geometry/mesh_dump.h"

#include <cstdio>

namespace geometry {

void dumpMeshes(const MeshList& meshes, std::FILE* out) {
  if (!out) return;
  std::fprintf(out, "number of objects        : %d\n", int(meshes.size()));
  for (std::size_t i = 0; i < meshes.size(); ++i) {
    const Mesh& mesh = meshes[i];
    std::fprintf(out, "object no                : %d\n", int(i));
    std::fprintf(out, "total number of vertices : %d\n", mesh.vertexCount);
    std::fprintf(out, "total number of faces    : %d\n", mesh.faceCount);
    std::fputs("\nvertices and u/v-coords\n\n", out);
    for (const Vertex& v : mesh.vertices) {
      std::fprintf(out, "x: %f y: %f z: %f\n", double(v.position.x), double(v.position.y),
                   double(v.position.z));
      std::fprintf(out, "u: %f v: %f\n", double(v.u), double(v.v));
      std::fprintf(out, "nx: %f ny: %f nz: %f\n", double(v.normal.x), double(v.normal.y), double(v.normal.z));
    }
    std::fputs("\nfaces\n\n", out);
    for (const Face& f : mesh.faces) std::fprintf(out, "a: %d b: %d c: %d\n", f.a, f.b, f.c);
    std::fputs("\n(end of object)\n\n", out);
  }
}

void dumpMeshes(const MeshList& meshes, const char* path) {
  std::FILE* out = path ? std::fopen(path, "w") : nullptr;
  if (!out) {
    std::printf("[ERROR]: Cannot open %s\n", path ? path : "(null)");
    return;
  }
  dumpMeshes(meshes, out);
  std::fclose(out);
}

}  // namespace geometry
