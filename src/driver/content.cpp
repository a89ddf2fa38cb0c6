// content.cpp - building and releasing the demo content.
#include "driver/content.h"

#include "effects/random.h"

#include <memory>

namespace driver {
namespace {

using geometry::Vector;

std::unique_ptr<DemoContent> content;

inline float f32(double value) { return static_cast<float>(value); }

struct SceneFile {
  scene::Scene DemoContent::*scene;
  const char* path;       // Windows form; the loader maps '\' to '/'
  bool roll;              // rollEnabled after loading
  int32_t rollAmplitude;  // degrees, set only with the roll
};

// Load order, which is also release order.
const SceneFile SceneFiles[] = {
    {&DemoContent::scene1, "data\\scene.dat", true, 15},
    {&DemoContent::scene2, "data\\scene2.dat", true, 40},
    {&DemoContent::scene3, "data\\scene3.dat", true, 20},
    {&DemoContent::scene4, "data\\scene4.dat", false, 0},
    {&DemoContent::scene5, "data\\scene5.dat", true, 10},
    {&DemoContent::scene7, "data\\scene7.dat", true, 20},
    {&DemoContent::scene8, "data\\scene8.dat", false, 0},
};

// One coordinate of a seeded particle: the remainder and the subtraction in
// integers, the scale and the offset in double, stored as float.
float seeded(int32_t draw, int32_t modulus, int32_t shift, double offset) {
  return f32((draw % modulus - shift) * 0.1 + offset);
}

void seedClouds(DemoContent& content) {
  // P and V serve all three clouds; V stays zero, and of P only x, y, z change.
  Vector P, V;
  P.clear();
  V.clear();

  // Cloud 1: three large lights at (0, -10, 0), then falling specks. The pool
  // is full after 297 specks, so the last three are dropped.
  P.y = -10.0f;
  for (int i = 0; i < 3; ++i) content.cloud1.spawn(P, V, 5.0f, 0.0f);
  for (int i = 0; i < CloudSlots; ++i) {
    const int32_t r1 = effects::drawRandom(), r2 = effects::drawRandom(), r3 = effects::drawRandom();
    P.y = seeded(r1, 220, 100, 0.0);
    P.x = seeded(r2, 30, 15, 0.0);
    P.z = seeded(r3, 30, 15, 0.0);
    content.cloud1.spawn(P, V, 0.2f, 0.0f);
  }

  // Cloud 2: dust over a 40 x 40 field, 1 to 21 units up.
  for (int i = 0; i < CloudSlots; ++i) {
    const int32_t r1 = effects::drawRandom(), r2 = effects::drawRandom(), r3 = effects::drawRandom();
    P.y = seeded(r1, 200, 0, 1.0);
    P.x = seeded(r2, 400, 200, 0.0);
    P.z = seeded(r3, 400, 200, 0.0);
    content.cloud2.spawn(P, V, 0.1f, 0.0f);
  }

  // Cloud 3: a green swarm over an 80 x 80 field; slot i is the one this
  // spawn filled, since the pool started empty.
  for (int i = 0; i < CloudSlots; ++i) {
    const int32_t r1 = effects::drawRandom(), r2 = effects::drawRandom(), r3 = effects::drawRandom();
    P.y = seeded(r1, 200, 0, -10.0);
    P.x = seeded(r2, 800, 0, -40.0);
    P.z = seeded(r3, 800, 0, -40.0);
    content.cloud3.spawn(P, V, 0.3f, 0.0f);
    effects::Particle& slot = content.cloud3.particles[size_t(i)];
    slot.red = 0.5f;
    slot.green = 1.0f;
    slot.blue = 0.5f;
  }
}

}  // namespace

void prepareDemoContent() {
  // Scenes 1 to 8 and then the clouds are constructed, in member order.
  content = std::make_unique<DemoContent>();
  // The generator's initial state: the clouds are the same on every run,
  // also when a tool prepares the content more than once in one process.
  effects::resetRandom();
  seedClouds(*content);
  for (const SceneFile& file : SceneFiles) {
    scene::Scene& scene = (*content).*file.scene;
    scene.load(file.path);
    if (file.roll) {
      scene.rollEnabled = true;
      scene.rollAmplitude = file.rollAmplitude;
    }
  }
}

void releaseDemoContent() {
  if (!content) return;
  for (const SceneFile& file : SceneFiles) (*content).*file.scene = scene::Scene();
}

DemoContent* demoContent() { return content.get(); }

}  // namespace driver
