// fuzz_scene - the scene file loader on any bytes. The working directory is
// the scratch directory, which holds two small 3DS files (a.3ds with three
// objects, b.3ds with one) that FILENAME lines can name. The entry counter
// starts afresh for every input, so the entry limit is reachable.
#include "fuzz_support.h"
#include "scene/loader.h"
#include "scene/scene.h"
#include "support/fixture_writers.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace {

void prepareDirectory() {
  static bool done = false;
  if (done) return;
  done = true;
  using namespace testsupport;
  const auto object = [](const char* name) {
    return objectBlock3ds(
        name, triMesh3ds(vertexList3ds({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) + faceList3ds({{0, 1, 2}})));
  };
  const Bytes a = file3ds(chunk3ds(0x3D3D, object("A1") + object("A2") + object("A3")));
  const Bytes b = file3ds(chunk3ds(0x3D3D, object("B1")));
  fuzzing::writeInput("a.3ds", reinterpret_cast<const uint8_t*>(a.data()), a.size());
  fuzzing::writeInput("b.3ds", reinterpret_cast<const uint8_t*>(b.data()), b.size());
}

// The loader takes FILENAME paths relative to the working directory; the
// fuzzer's own corpus paths may be relative too, so the change is undone
// after every input.
struct InScratch {
  int home = open(".", O_RDONLY | O_DIRECTORY);
  InScratch() {
    if (chdir(fuzzing::scratchDirectory().c_str()) != 0) perror("fuzz_scene: chdir");
  }
  ~InScratch() {
    if (home >= 0 && fchdir(home) != 0) perror("fuzz_scene: fchdir");
    if (home >= 0) close(home);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::quietProcess();
  prepareDirectory();
  const std::string path = fuzzing::writeInput("scene.dat", data, size);
  scene::SceneLineCounter = 1;
  scene::Scene scene;
  InScratch inScratch;
  display::FailureLog shown;  // shown as the program shows it, into the survive's box recorder
  fuzzing::survive([&] { scene.load(path.c_str(), shown); });
  return 0;
}
