// content.h - what the eight segments show: seven scenes read from their
// description files, each with its roll setting, and three particle clouds
// placed by the classic random generator.
//
// Built by start-up before the window opens (no GL call happens here: the
// scene files' fog end stays out of GL), kept for the whole run, released at
// shutdown.
// Depends on scene/scene.h, effects/particles.h, effects/random.h, failure/failure.h.
#pragma once

#include "failure/failure.h"
#include "effects/particles.h"
#include "scene/scene.h"

#include <memory>

namespace driver {

// The scene description files in load order (Windows form; the loader maps
// '\' to '/'). There is no scene 6.
constexpr int SceneFileCount = 7;
constexpr const char* SceneFilePaths[SceneFileCount] = {
    "data\\scene.dat",  "data\\scene2.dat", "data\\scene3.dat", "data\\scene4.dat",
    "data\\scene5.dat", "data\\scene7.dat", "data\\scene8.dat"};

constexpr int CloudSlots = 300;    // particle slots of each cloud
constexpr int CloudTextureId = 1;  // the soft round sprite

struct DemoContent {
  scene::Scene scene1;                                         // "data\scene.dat"
  scene::Scene scene2;                                         // "data\scene2.dat"
  scene::Scene scene3;                                         // "data\scene3.dat"
  scene::Scene scene4;                                         // "data\scene4.dat"
  scene::Scene scene5;                                         // "data\scene5.dat"
  scene::Scene scene7;                                         // "data\scene7.dat" (there is no scene 6)
  scene::Scene scene8;                                         // "data\scene8.dat"
  effects::ParticleSystem cloud1{CloudSlots, CloudTextureId};  // falling lights of segment 3
  effects::ParticleSystem cloud2{CloudSlots, CloudTextureId};  // sky dust of segments 2 and 8
  effects::ParticleSystem cloud3{CloudSlots, CloudTextureId};  // green swarm of segment 5
};

// Constructs the content afresh, seeds the three clouds from the
// generator's initial state (900 draws), then loads the seven scenes in
// order and gives each its roll. The loader's reports go to the log and
// start-up goes on after scene file problems; a mesh file the reader refuses
// stops the loading there and its failure, which ends the show, is given
// back (kind None when all seven scenes loaded). The content stays the one
// shown, as far as it was built.
display::Failure prepareDemoContent(display::FailureLog& log);

// What prepareDemoContent does, into a new record that is not shown yet
// (for a tool that reloads the content and keeps the old one if the new one
// is broken). Null when a failure ends the show: it is the log's last.
std::unique_ptr<DemoContent> buildDemoContent(display::FailureLog& log);

// Makes `next` the content being shown; returns the one it replaces.
std::unique_ptr<DemoContent> swapDemoContent(std::unique_ptr<DemoContent> next);

// Releases the seven scenes in load order: 1, 2, 3, 4, 5, 7, 8.
void releaseDemoContent();

// The content being shown; null before prepareDemoContent.
DemoContent* demoContent();

}  // namespace driver
