// Per-frame mesh work of the demo over a 100 x 100 vertex grid (10,000
// vertices, 19,602 faces): normals, the magnets and the vortex twist, each
// the way the frame render runs it. The per_vertex counter is the time one
// vertex costs (read 12.3n as 12.3 ns).
// No GL: these are the CPU loops only. Depends on geometry/, scene/ and the
// fixtures in bench_fixtures.h.
#include <benchmark/benchmark.h>

#include "bench_fixtures.h"
#include "scene/scene.h"

#include <memory>

namespace {

constexpr int GridCells = 99;          // 100 x 100 vertices
constexpr double GridHalfSize = 20.0;  // model units: 40 x 40, about 57 vortex rings

geometry::Mesh gridMesh() {
  geometry::Mesh mesh =
      benchfixtures::meshFromShape(benchfixtures::rippleGrid("grid", GridCells, GridHalfSize));
  mesh.computeNormals();
  return mesh;
}

void perVertex(benchmark::State& state, const geometry::Mesh& mesh) {
  state.counters["vertices"] = double(mesh.vertexCount);
  state.counters["per_vertex"] = benchmark::Counter(
      double(mesh.vertexCount), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ComputeNormals(benchmark::State& state) {
  geometry::Mesh mesh = gridMesh();
  for (auto _ : state) {
    mesh.computeNormals();
    benchmark::DoNotOptimize(mesh.vertices.data());
    benchmark::ClobberMemory();
  }
  state.counters["faces"] = double(mesh.faceCount);
  perVertex(state, mesh);
}
BENCHMARK(BM_ComputeNormals)->Unit(benchmark::kMicrosecond);

// Two magnets, one pushing and one pulling, over every vertex of a magnetic
// mesh, then the frame end's return to the rest positions: one frame's work.
void BM_MagnetsFrame(benchmark::State& state) {
  scene::Scene scene;
  scene.meshes.push_back(gridMesh());
  scene.meshCount = 1;
  geometry::Mesh& mesh = scene.meshes.front();
  mesh.magnetic = true;
  scene.addMagnet(-5.0f, 2.0f, 0.0f, 30.0f);
  scene.addMagnet(6.0f, -1.0f, 4.0f, -20.0f);
  for (auto _ : state) {
    for (geometry::Vertex& vertex : mesh.vertices) scene.applyMagnets(vertex.position);
    benchmark::ClobberMemory();
    scene.restoreRestPositions();
    benchmark::ClobberMemory();
  }
  perVertex(state, mesh);
}
BENCHMARK(BM_MagnetsFrame)->Unit(benchmark::kMicrosecond);

// The frame end's share of the magnet frame, to read the magnets alone as
// the difference.
void BM_RestoreRestPositions(benchmark::State& state) {
  scene::Scene scene;
  scene.meshes.push_back(gridMesh());
  scene.meshCount = 1;
  geometry::Mesh& mesh = scene.meshes.front();
  mesh.magnetic = true;
  for (auto _ : state) {
    scene.restoreRestPositions();
    benchmark::ClobberMemory();
  }
  perVertex(state, mesh);
}
BENCHMARK(BM_RestoreRestPositions)->Unit(benchmark::kMicrosecond);

// The vortex's frame: the history shifts one ring outward, a new angle set
// enters at ring 0 and every vertex turns by its ring's angles.
void BM_VortexFrame(benchmark::State& state) {
  geometry::Mesh mesh = gridMesh();
  mesh.vortex = true;
  mesh.assignVortexRings(2.0f, geometry::Vector{});
  for (auto _ : state) {
    mesh.shiftVortexHistory();
    mesh.addVortexAngles(0.001f, 0.002f, 0.0005f);
    mesh.twistVertices();
    benchmark::ClobberMemory();
  }
  state.counters["rings"] = double(mesh.vortexRingMax + 1);
  perVertex(state, mesh);
}
BENCHMARK(BM_VortexFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
