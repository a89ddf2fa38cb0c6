// scenes.h - the seven scene description files of the content set and the
// meshes they name.
//
// What each scene shows follows the camera path its segment gives it: the
// geometry stays clear of every point the camera passes, the meshes and
// magnets the segments move are where the segments expect them (mesh k is
// the k-th FILENAME line, every 3DS file holds one object), and fogged
// scenes keep their geometry within the fog's reach. All seven files
// together hold far fewer entries than the loader's process-wide limit.
// Not here: the scene file format (scene_file.h), the 3DS format
// (writer_3ds.h), the textures (textures.h).
// Depends on assets/shape.h, scene_file.h, writer_3ds.h, textures.h.
#pragma once

#include "assets/scene_file.h"
#include "assets/shape.h"
#include "assets/writer_3ds.h"

#include <string>
#include <vector>

namespace assets {

struct SceneMesh {
  std::string file;       // name in data/, e.g. "gate_ring.3ds"
  Shape shape;            // the one object of the file
  MaterialColour colour;  // the material written beside it
};

struct SceneContent {
  std::string file;               // name in data/, e.g. "scene2.dat"
  SceneFile text;                 // its entries
  std::vector<SceneMesh> meshes;  // in FILENAME order
};

// The seven scenes in the order the demo loads them: scene.dat, scene2.dat
// to scene5.dat, scene7.dat, scene8.dat.
std::vector<SceneContent> buildScenes();

// Writes every scene file and mesh into outDir/data (which must exist).
// False, with a reason, at the first failure.
bool writeScenes(const std::string& outDir, std::string& error);

}  // namespace assets
