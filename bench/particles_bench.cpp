// A particle cloud's render (300 live particles, the demo's pool size) in a
// real headless GL context: SDL's offscreen video driver, Mesa's llvmpipe.
//
// BM_ParticleRender is the CPU side: the time the rendering thread spends
// in ParticleSystem::render (stepping, a modelview read per quad, immediate
// mode), the rasterisation waited for with the timer paused. Its CPU column
// is that thread's alone; llvmpipe rasterises on threads of its own.
// BM_ParticleRenderFinished adds glFinish and reports wall time, so it
// includes llvmpipe filling the blended quads.
// Depends on SDL2, GL/GLU, effects/particles.h, display/textures.h.
#include <benchmark/benchmark.h>

#include "bench_gl.h"

#include "display/textures.h"
#include "effects/particles.h"
#include "effects/random.h"

#include <SDL.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using benchgl::benchGl;
using benchgl::ViewHeight;
using benchgl::ViewWidth;

constexpr int32_t Particles = 300;  // slots of each of the demo's clouds
constexpr int32_t SpriteId = 1;     // texture table id the sprite is put under
constexpr int SpriteSize = 32;      // texels a side

// A soft round white sprite under SpriteId, as the demo's cloud texture is.
void buildSprite() {
  std::vector<uint8_t> texels(std::size_t(SpriteSize) * SpriteSize * 3);
  for (int y = 0; y < SpriteSize; ++y)
    for (int x = 0; x < SpriteSize; ++x) {
      const double dx = (x + 0.5) / SpriteSize - 0.5, dy = (y + 0.5) / SpriteSize - 0.5;
      const double fall = std::fmax(0.0, 1.0 - 2.0 * std::sqrt(dx * dx + dy * dy));
      const auto value = uint8_t(std::lround(255.0 * fall));
      for (int c = 0; c < 3; ++c) texels[(std::size_t(y) * SpriteSize + x) * 3 + c] = value;
    }
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, SpriteSize, SpriteSize, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
  display::TextureTable[SpriteId] = name;
}

// The demo's frame state around a cloud: perspective camera, texturing on,
// additive blending, generation off.
void setUpFrame() {
  glViewport(0, 0, ViewWidth, ViewHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(45.0, double(ViewWidth) / ViewHeight, 0.1, 500.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(0.0, 8.0, 45.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
  glEnable(GL_DEPTH_TEST);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

// A swarm over an 80 x 80 field, 20 units deep; velocity and fade 0 as in
// the demo's clouds, so every iteration draws the same 300 live quads (a
// drifting cloud would change the clipping work from one run to the next).
effects::ParticleSystem makeCloud() {
  effects::ParticleSystem cloud(Particles, SpriteId);
  effects::resetRandom();
  const auto unit = [] { return double(effects::drawRandom()) / effects::RandomMax; };
  for (int32_t i = 0; i < Particles; ++i) {
    geometry::Vector position, velocity;
    position.set(float(unit() * 80.0 - 40.0), float(unit() * 20.0 - 10.0), float(unit() * 80.0 - 40.0), 0.0f);
    cloud.spawn(position, velocity, 0.3f, 0.0f);
  }
  cloud.spin.set(10.0f, 25.0f, 0.0f, 0.0f);
  return cloud;
}

// Readies the context and the cloud; false (with the benchmark skipped)
// when there is no context or a first render leaves the frame black.
bool prepare(benchmark::State& state, effects::ParticleSystem& cloud) {
  if (!benchGl().error.empty()) {
    state.SkipWithError(benchGl().error.c_str());
    return false;
  }
  if (display::TextureTable[SpriteId] == 0) buildSprite();
  setUpFrame();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glPushMatrix();
  cloud.render();
  glPopMatrix();
  glFinish();
  std::vector<uint8_t> frame(std::size_t(ViewWidth) * ViewHeight * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, ViewWidth, ViewHeight, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
  std::size_t lit = 0;
  for (std::size_t i = 0; i < frame.size(); i += 4) lit += frame[i] != 0;
  if (glGetError() != GL_NO_ERROR || lit == 0) {
    state.SkipWithError("the cloud drew nothing or raised a GL error");
    return false;
  }
  state.counters["lit_pixels"] = double(lit);
  return true;
}

void perParticle(benchmark::State& state) {
  state.counters["per_particle"] = benchmark::Counter(
      Particles, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ParticleRender(benchmark::State& state) {
  effects::ParticleSystem cloud = makeCloud();
  if (!prepare(state, cloud)) return;
  for (auto _ : state) {
    glPushMatrix();  // render leaves the spin on the matrix
    cloud.render();
    glPopMatrix();
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
  perParticle(state);
}
BENCHMARK(BM_ParticleRender)->Unit(benchmark::kMicrosecond);

void BM_ParticleRenderFinished(benchmark::State& state) {
  effects::ParticleSystem cloud = makeCloud();
  if (!prepare(state, cloud)) return;
  for (auto _ : state) {
    glPushMatrix();
    cloud.render();
    glPopMatrix();
    glFinish();
  }
  perParticle(state);
}
BENCHMARK(BM_ParticleRenderFinished)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
