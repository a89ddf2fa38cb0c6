// mesh_files.cpp - the scene's mesh files: Scene::import3ds, Scene::importLwo
// and Scene::dumpMeshes over the readers and the dump of geometry/, which work
// on the scene's mesh list.
//
// The readers return whatever happens (they never end the process), so the
// mesh count is set from the list right after each read.
// Depends on scene/scene.h, geometry/reader_3ds.h, geometry/reader_lwo.h and
// geometry/mesh_dump.h.
#include "scene/scene.h"

#include "geometry/mesh_dump.h"
#include "geometry/reader_3ds.h"
#include "geometry/reader_lwo.h"

namespace scene {

display::Failure Scene::import3ds(const char* path, float scale, display::FailureLog& log) {
  display::Failure failure = geometry::read3ds(path, scale, meshes, log);
  meshCount = int32_t(meshes.size());
  return failure;
}

display::Failure Scene::importLwo(const char* path, display::FailureLog& log) {
  display::Failure failure = geometry::readLwo(path, meshes, log);
  meshCount = int32_t(meshes.size());
  return failure;
}

void Scene::dumpMeshes(std::FILE* out) const { geometry::dumpMeshes(meshes, out); }

void Scene::dumpMeshes(const char* path) const { geometry::dumpMeshes(meshes, path); }

}  // namespace scene
