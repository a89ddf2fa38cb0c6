// fuzz_3ds - the 3DS reader on any bytes, imported into a scene that already
// holds a mesh from an earlier import, so lists before the file's first
// object have a mesh to go to, as they do when a scene names several files.
// The same bytes then go through the chunk walk that contentcheck and
// meshdump use to say what is wrong with a file.
#include "fuzz_support.h"
#include "geometry/check_3ds.h"
#include "scene/scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::quietProcess();
  const std::string path = fuzzing::writeInput("input.3ds", data, size);
  scene::Scene scene;
  geometry::Mesh earlier;
  earlier.vertices.resize(3);
  earlier.vertexCount = 3;
  earlier.vertices[1].position.set(1, 0, 0, 0);
  earlier.vertices[2].position.set(0, 1, 0, 0);
  earlier.faces.resize(1);
  earlier.faces[0].b = 1;
  earlier.faces[0].c = 2;
  earlier.faceCount = 1;
  scene.meshes.push_back(std::move(earlier));
  scene.meshCount = 1;
  display::FailureLog shown;
  fuzzing::survive([&] { scene.import3ds(path.c_str(), 1.0f, shown); });
  const geometry::Check3ds walk = geometry::check3dsFile(path.c_str());
  if (!walk.opened || walk.fileBytes != int64_t(size)) __builtin_trap();  // it must see the whole input
  (void)geometry::first3dsProblem(walk);
  return 0;
}
