// Frame time against the number of triangles a scene draws, in a real
// headless GL context (SDL's offscreen driver, Mesa's llvmpipe, 800 x 600):
// the figure behind the content check's triangle budget.
//
// One lit, texture-mapped mesh (a rippled grid of 2 x cells^2 triangles,
// seen from above at an angle so it covers most of the view, as the content
// set's terrain does) drawn by Scene::render exactly as the demo draws it:
// immediate mode, one normal, texture coordinate and vertex call per corner.
// Each iteration is one whole frame: colour clear, the scene (with its depth
// clear), glFinish; wall time. Run with LP_NUM_THREADS=1 to see a one-core
// machine.
// Depends on SDL2, GL/GLU, scene/scene.h, display/textures.h, bench_fixtures.h.
#include <benchmark/benchmark.h>

#include "bench_gl.h"

#include "bench_fixtures.h"
#include "display/textures.h"
#include "scene/scene.h"

#include <SDL.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using benchgl::benchGl;
using benchgl::ViewHeight;
using benchgl::ViewWidth;

constexpr int TextureSide = 256;   // texels, the content set's usual mesh texture
constexpr double GridHalf = 20.0;  // model units: the grid is 40 x 40

// A checker texture under id 0, mipmapped as the texture library builds them.
void buildTexture() {
  std::vector<uint8_t> texels(std::size_t(TextureSide) * TextureSide * 3);
  for (int y = 0; y < TextureSide; ++y)
    for (int x = 0; x < TextureSide; ++x)
      for (int c = 0; c < 3; ++c)
        texels[(std::size_t(y) * TextureSide + x) * 3 + c] = ((x / 16 + y / 16) % 2) ? 220 : 90;
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  gluBuild2DMipmaps(GL_TEXTURE_2D, 3, TextureSide, TextureSide, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
  display::TextureTable[0] = name;
}

// The fixed state of the demo's render state, and its projection.
void setUpState() {
  glViewport(0, 0, ViewWidth, ViewHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(65.0, double(ViewWidth) / ViewHeight, 0.1, 100.0);
  glMatrixMode(GL_MODELVIEW);
  glShadeModel(GL_SMOOTH);
  glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  glEnable(GL_TEXTURE_2D);
  glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
}

std::unique_ptr<scene::Scene> makeScene(int cells) {
  auto scene = std::make_unique<scene::Scene>();
  geometry::Mesh mesh = benchfixtures::meshFromShape(benchfixtures::rippleGrid("grid", cells, GridHalf));
  mesh.computeNormals();
  mesh.cullFace = true;
  scene->meshes.push_back(std::move(mesh));
  scene->meshCount = 1;
  scene->lightingEnabled = true;
  scene->addOmniLight(10.0f, 30.0f, 10.0f, 1.0f);
  scene->camera.position.set(0.0f, 18.0f, 24.0f, 0.0f);
  scene->camera.target.set(0.0f, 0.0f, -2.0f, 0.0f);
  return scene;
}

void BM_SceneFrame(benchmark::State& state) {
  if (!benchGl().error.empty()) {
    state.SkipWithError(benchGl().error.c_str());
    return;
  }
  if (display::TextureTable[0] == 0) buildTexture();
  setUpState();
  const int cells = int(state.range(0));
  std::unique_ptr<scene::Scene> scene = makeScene(cells);
  scene->render();  // the first frame sets the light
  glFinish();
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT);
    scene->render();
    glFinish();
  }
  state.counters["triangles"] = double(2 * int64_t(cells) * cells);
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SceneFrame)
    ->Arg(10)
    ->Arg(50)
    ->Arg(71)
    ->Arg(100)
    ->Arg(141)
    ->Arg(173)
    ->Arg(200)
    ->Arg(245)
    ->Arg(283)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
