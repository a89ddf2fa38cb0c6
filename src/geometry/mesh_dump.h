// mesh_dump.h - the mesh text dump: every mesh of a list as readable text
// (counts, then each vertex's position, u/v and normal, then each face's
// corners), for checking what the readers and the normals produced.
//
// Scene::dumpMeshes is this over a scene's meshes. The dump changes nothing.
// Depends on geometry/mesh.h and the C standard library.
#pragma once

#include "geometry/mesh.h"

#include <cstdio>

namespace geometry {

// The text to an open stream; nothing for a null stream. Write errors are ignored.
void dumpMeshes(const MeshList& meshes, std::FILE* out);
// The text to a new file at path; a file that cannot be opened is said on
// standard output ("[ERROR]: Cannot open <path>") and nothing is written.
void dumpMeshes(const MeshList& meshes, const char* path);

}  // namespace geometry
