// content.cpp - building and releasing the demo content.
#include "driver/content.h"

#include "effects/random.h"
#include "geometry/vector.h"
#include "scene/loader.h"

#include <memory>

namespace driver {
namespace {

using geometry::Vector;

std::unique_ptr<DemoContent> content;

using geometry::f32;

struct SceneFile {
  scene::Scene DemoContent::*scene;
  const char* path;       // Windows form; the loader maps '\' to '/'
  bool roll;              // rollEnabled after loading
  int32_t rollAmplitude;  // degrees, set only with the roll
};

// Load order, which is also release order.
const SceneFile SceneFiles[] = {
    {&DemoContent::scene1, SceneFilePaths[0], true, 15}, {&DemoContent::scene2, SceneFilePaths[1], true, 40},
    {&DemoContent::scene3, SceneFilePaths[2], true, 20}, {&DemoContent::scene4, SceneFilePaths[3], false, 0},
    {&DemoContent::scene5, SceneFilePaths[4], true, 10}, {&DemoContent::scene7, SceneFilePaths[5], true, 20},
    {&DemoContent::scene8, SceneFilePaths[6], false, 0},
};

// How one cloud's particles are placed: each coordinate is
// (draw mod modulus - shift) x 0.1 + offset, the remainder and the
// subtraction in integers, the rest in double, stored as float.
struct CloudLayout {
  int32_t yModulus, yShift;
  double yOffset;
  int32_t xzModulus, xzShift;  // x and z alike
  double xzOffset;
  float life;
};

constexpr CloudLayout FallingSpecks = {220, 100, 0.0, 30, 15, 0.0, 0.2f};  // cloud 1
constexpr CloudLayout SkyDust = {200, 0, 1.0, 400, 200, 0.0, 0.1f};        // cloud 2, 40 x 40
constexpr CloudLayout GreenSwarm = {200, 0, -10.0, 800, 0, -40.0, 0.3f};   // cloud 3, 80 x 80

float seeded(int32_t draw, int32_t modulus, int32_t shift, double offset) {
  return f32((draw % modulus - shift) * 0.1 + offset);
}

// One spawn per slot of the cloud, three draws each (y, x, z). P is shared by
// all clouds, and of it only x, y and z are ever written.
void seedCloud(effects::ParticleSystem& cloud, const CloudLayout& layout, Vector& P, const Vector& V) {
  for (int i = 0; i < CloudSlots; ++i) {
    const int32_t r1 = effects::drawRandom(), r2 = effects::drawRandom(), r3 = effects::drawRandom();
    P.y = seeded(r1, layout.yModulus, layout.yShift, layout.yOffset);
    P.x = seeded(r2, layout.xzModulus, layout.xzShift, layout.xzOffset);
    P.z = seeded(r3, layout.xzModulus, layout.xzShift, layout.xzOffset);
    cloud.spawn(P, V, layout.life, 0.0f);
  }
}

void seedClouds(DemoContent& content) {
  // P and V serve all three clouds; V stays zero.
  Vector P, V;
  P.clear();
  V.clear();

  // Cloud 1: three large lights at (0, -10, 0), then falling specks. The pool
  // is full after 297 specks, so the last three are dropped.
  P.y = -10.0f;
  for (int i = 0; i < 3; ++i) content.cloud1.spawn(P, V, 5.0f, 0.0f);
  seedCloud(content.cloud1, FallingSpecks, P, V);
  seedCloud(content.cloud2, SkyDust, P, V);

  // Cloud 3 is green. Its pool started empty, so spawn i filled slot i, and
  // spawning keeps a slot's colour: tinting after the spawns is the same.
  seedCloud(content.cloud3, GreenSwarm, P, V);
  for (effects::Particle& slot : content.cloud3.particles) {
    slot.red = 0.5f;
    slot.green = 1.0f;
    slot.blue = 0.5f;
  }
}

// Seeds the clouds and loads the scenes of freshly constructed content; the
// loading stops at a failure that ends the show, which it gives back.
display::Failure fillContent(DemoContent& built, display::FailureLog& log) {
  // The generator's initial state: the clouds are the same on every run,
  // also when a tool prepares the content more than once in one process.
  effects::resetRandom();
  seedClouds(built);
  // The loader's entry count runs over every load of a process and ends one
  // load at its limit: from 1, as in a fresh process, the scenes read the
  // same however often a tool prepares them.
  scene::SceneLineCounter = 1;
  for (const SceneFile& file : SceneFiles) {
    scene::Scene& scene = built.*file.scene;
    if (display::Failure failure = scene.load(file.path, log)) return failure;
    if (file.roll) {
      scene.rollEnabled = true;
      scene.rollAmplitude = file.rollAmplitude;
    }
  }
  return {};
}

}  // namespace

std::unique_ptr<DemoContent> buildDemoContent(display::FailureLog& log) {
  auto built = std::make_unique<DemoContent>();
  if (fillContent(*built, log)) return nullptr;
  return built;
}

std::unique_ptr<DemoContent> swapDemoContent(std::unique_ptr<DemoContent> next) {
  std::swap(content, next);
  return next;
}

display::Failure prepareDemoContent(display::FailureLog& log) {
  // Scenes 1 to 8 and then the clouds are constructed, in member order.
  content = std::make_unique<DemoContent>();
  return fillContent(*content, log);
}

void releaseDemoContent() {
  if (!content) return;
  for (const SceneFile& file : SceneFiles) (*content).*file.scene = scene::Scene();
}

DemoContent* demoContent() { return content.get(); }

}  // namespace driver
