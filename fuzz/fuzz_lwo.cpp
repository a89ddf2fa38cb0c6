// fuzz_lwo - the LWOB reader on any bytes, then normals and rings on what it
// read (the reader leaves faces with indices as the file gives them).
#include "fuzz_support.h"
#include "scene/scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::quietProcess();
  const std::string path = fuzzing::writeInput("input.lwo", data, size);
  scene::Scene scene;
  fuzzing::survive([&] {
    display::FailureLog shown;
    scene.importLwo(path.c_str(), shown);
    for (geometry::Mesh& mesh : scene.meshes) {
      mesh.computeNormals();
      mesh.assignVortexRings(2.0f, geometry::Vector{});
    }
  });
  return 0;
}
