// Reading content: the 3DS import of grids up to the largest one whose face
// count fits the format's 16-bit counts (181 x 181 vertices, 64,800 faces,
// with a mapping list), and the load of a scene file naming four 3DS files
// with the lights, magnets and switches a demo scene has. Every import
// includes its normals and vortex rings, as the reader computes them.
// The files are written once per run into a temporary folder (content
// generator's 3DS writer) and removed at exit. Depends on scene/, geometry/,
// the content generator's assets and bench_fixtures.h.
#include <benchmark/benchmark.h>

#include "assets/shapes.h"
#include "assets/writer_3ds.h"
#include "bench_fixtures.h"
#include "scene/loader.h"
#include "scene/scene.h"

#include <cstdint>
#include <fstream>
#include <map>
#include <string>

namespace {

constexpr int LargestGridCells = 180;  // 2 * 180^2 = 64,800 faces: the most a square grid can have
constexpr int SceneFileMeshes = 4;     // FILENAME entries of the benchmark's scene file
constexpr int SceneFileMagnets = 2;
constexpr int SceneFileSpots = 4;

struct ReaderFiles {
  benchfixtures::TempDir dir;
  std::map<int, std::string> grids;  // grid cells -> 3DS path
  std::string scenePath;             // scene file naming four 3DS files
  std::string gridError;             // why the grids are missing; empty when all were written
  std::string sceneError;            // the same for the scene file and its meshes

  ReaderFiles() {
    if (dir.path.empty()) {
      gridError = sceneError = "no temporary folder could be made";
      return;
    }
    for (int cells : {45, 90, LargestGridCells})
      if (!write(benchfixtures::rippleGrid("field", cells, 60.0), grids[cells], gridError)) break;
    writeScene();
  }

  bool write(const assets::Shape& shape, std::string& path, std::string& error) {
    path = (dir.path / (shape.name + std::to_string(shape.points.size()) + ".3ds")).string();
    std::string reason;
    if (assets::write3ds(path, shape, assets::MaterialColour{}, reason)) return true;
    error = "cannot write " + path + ": " + reason;
    return false;
  }

  // Four meshes of the sizes the content set uses, under shifting settings.
  void writeScene() {
    std::string valley, sphere, torus, stars;
    if (!write(benchfixtures::rippleGrid("valley", 64, 30.0), valley, sceneError) ||
        !write(assets::sphereShape("sphere", 3.0, 48, 24, 2.0, 1.0), sphere, sceneError) ||
        !write(assets::torusShape("torus", 8.0, 2.0, 96, 24, 8.0, 2.0), torus, sceneError) ||
        !write(assets::domeCloud("stars", 400, 80.0, 5.0, 7u), stars, sceneError))
      return;
    for (const std::string* path : {&valley, &sphere, &torus, &stars})
      if (int(path->size()) > scene::SceneTextLimit) {
        sceneError = "temporary folder path too long for a scene entry: " + *path;
        return;
      }
    // One line of the scene file a line of code.
    // clang-format off
    const std::string text =
        "LIGHTS=ON\nFOG=ON\nCAMERAPOSITION=0,5,20,0\nCAMERATARGET=0,0,0,0\n"
        "SHADING=TEXTUREMAPPING\nTEXTUREID=3\nSCALEVALUE=1\nCULLFACE=ON\nCULLBACK=ON\n"
        "FILENAME=" + valley + "\n"
        "SHADING=ENVMAPPING\nTEXTUREID=7\nMAGNETIC=ON\n"
        "FILENAME=" + sphere + "\n"
        "MAGNETIC=OFF\nVORTEX=ON\nSHADING=TEXTUREMAPPING\nSCALEVALUE=0.5\n"
        "FILENAME=" + torus + "\n"
        "VORTEX=OFF\nSHADING=FLARE\nTEXTUREID=14\nBLEND=ON\nCULLFACE=OFF\n"
        "FILENAME=" + stars + "\n"
        "ADDMAGNET=0,4,0,5\nADDMAGNET=0,-3,5,5\nOMNI=0,-14,4,1\nOMNI=10,12,-6,1\n"
        "SPOT=10.607,3.4,10.607,1.4\nSPOT=-10.607,3.4,10.607,1.4\n"
        "SPOT=-10.607,3.4,-10.607,1.4\nSPOT=10.607,3.4,-10.607,1.4\nEOF\n";
    // clang-format on
    scenePath = (dir.path / "bench.dat").string();
    std::ofstream out(scenePath, std::ios::binary);
    out << text;
    if (!out.flush()) sceneError = "cannot write " + scenePath;
  }
};

const ReaderFiles& readerFiles() {
  static const ReaderFiles files;
  return files;
}

int64_t fileBytes(const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return error ? 0 : int64_t(size);
}

// Arg: grid cells; the grid has (cells + 1)^2 vertices and 2 cells^2 faces.
// A fresh scene per import; its release is part of the time.
void BM_Import3ds(benchmark::State& state) {
  const ReaderFiles& files = readerFiles();
  if (!files.gridError.empty()) {
    state.SkipWithError(files.gridError.c_str());
    return;
  }
  const int cells = int(state.range(0));
  const std::string& path = files.grids.at(cells);
  const int32_t vertices = (cells + 1) * (cells + 1), faces = 2 * cells * cells;
  {
    scene::Scene check;  // a short read would make the figures meaningless
    display::FailureLog quiet;
    quiet.show = false;
    if (check.import3ds(path.c_str(), 1.0f, quiet) || check.meshCount != 1 ||
        check.meshes[0].vertexCount != vertices || check.meshes[0].faceCount != faces) {
      state.SkipWithError("the import did not read the whole grid");
      return;
    }
  }
  for (auto _ : state) {
    scene::Scene scene;
    display::FailureLog quiet;
    quiet.show = false;
    scene.import3ds(path.c_str(), 1.0f, quiet);
    benchmark::DoNotOptimize(scene.meshes.front().vertices.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * fileBytes(path));
  state.counters["vertices"] = vertices;
  state.counters["faces"] = faces;
  state.counters["per_vertex"] = benchmark::Counter(
      vertices, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Import3ds)->Arg(45)->Arg(90)->Arg(LargestGridCells)->Unit(benchmark::kMillisecond);

// SceneLineCounter counts the entries of every load of the process, and the
// load that processes entry SceneLineLimit stops there. Left alone, one load
// a few iterations in would be cut short and every later one not, so the
// counter goes back to its start before each load (an int store, inside the
// timing): every iteration is a whole load, as each demo scene file's is.
void BM_SceneLoad(benchmark::State& state) {
  const ReaderFiles& files = readerFiles();
  if (!files.sceneError.empty()) {
    state.SkipWithError(files.sceneError.c_str());
    return;
  }
  int64_t vertices = 0;
  {
    scene::SceneLineCounter = 1;
    scene::Scene check;
    display::FailureLog quiet;
    quiet.show = false;
    if (check.load(files.scenePath.c_str(), quiet) || !quiet.failures.empty() ||
        check.meshCount != SceneFileMeshes || check.magnetCount != SceneFileMagnets ||
        check.spotLightCount != SceneFileSpots || !check.meshes[2].vortex) {
      state.SkipWithError("the scene file did not load whole");
      return;
    }
    for (const geometry::Mesh& mesh : check.meshes) vertices += mesh.vertexCount;
  }
  for (auto _ : state) {
    scene::SceneLineCounter = 1;
    scene::Scene scene;
    display::FailureLog quiet;
    quiet.show = false;
    scene.load(files.scenePath.c_str(), quiet);
    benchmark::DoNotOptimize(scene.meshes.data());
  }
  state.counters["meshes"] = SceneFileMeshes;
  state.counters["vertices"] = double(vertices);
}
BENCHMARK(BM_SceneLoad)->Unit(benchmark::kMillisecond);

}  // namespace
