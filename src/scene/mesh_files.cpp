// mesh_files.cpp - the scene's mesh files: Scene::import3ds, Scene::importLwo
// and Scene::dumpMeshes over the readers and the dump of geometry/, which work
// on the scene's mesh list.
//
// meshCount follows the list also when a reader ends the process part-way (a
// test's exit trap unwinds through here), so the count never disagrees with
// the meshes a reader has already appended.
// Depends on scene/scene.h, geometry/reader_3ds.h, geometry/reader_lwo.h and
// geometry/mesh_dump.h.
#include "scene/scene.h"

#include "geometry/mesh_dump.h"
#include "geometry/reader_3ds.h"
#include "geometry/reader_lwo.h"

namespace scene {
namespace {

// Sets the scene's mesh count from its list when the read ends, however it ends.
struct MeshCountKeeper {
  Scene& scene;
  ~MeshCountKeeper() { scene.meshCount = int32_t(scene.meshes.size()); }
};

}  // namespace

void Scene::import3ds(const char* path, float scale) {
  MeshCountKeeper keeper{*this};
  geometry::read3ds(path, scale, meshes);
}

display::Failure Scene::import3ds(const char* path, float scale, display::FailureLog& log) {
  MeshCountKeeper keeper{*this};
  return geometry::read3ds(path, scale, meshes, log);
}

void Scene::importLwo(const char* path) {
  MeshCountKeeper keeper{*this};
  geometry::readLwo(path, meshes);
}

display::Failure Scene::importLwo(const char* path, display::FailureLog& log) {
  MeshCountKeeper keeper{*this};
  return geometry::readLwo(path, meshes, log);
}

void Scene::dumpMeshes(std::FILE* out) const { geometry::dumpMeshes(meshes, out); }

void Scene::dumpMeshes(const char* path) const { geometry::dumpMeshes(meshes, path); }

}  // namespace scene
