// draw_profile.cpp - profileFrame, profileTable.
#include "draw_profile.h"

#include "display/overlay_card.h"
#include "driver/content.h"
#include "platform/platform.h"

#include "fixedgl/gl.h"

#include <chrono>
#include <cstdio>
#include <utility>

namespace capture {

namespace {

using Clock = std::chrono::steady_clock;

// Splits the cost of a segment's frame by drawing its pieces again one at a time and timing each.
// shownIn says which scene, cloud and cards belong to the segment; profileFrame replays them in a
// fixed order, and add sums the times into the profile by position. SceneSnapshot is taken once
// per profiled frame and put back after each scene replay, so every replay starts from the same
// state. profileTable turns the sums into means.
struct Card {
  int32_t textureId;
  float depth;
};

// What each segment draws besides its scene (the timeline's cards and clouds).
struct Shown {
  // Both pointers borrow from the demo's content; a null scene means there is nothing to profile,
  // and a null cloud that the segment has no particles.
  scene::Scene* scene = nullptr;
  effects::ParticleSystem* cloud = nullptr;
  std::vector<Card> cards;
};

Shown shownIn(int segment, driver::DemoContent& c) {
  switch (segment) {
    case 1: return {&c.scene4, nullptr, {{4, -20.0f}}};
    case 2: return {&c.scene3, &c.cloud2, {{6, -25.0f}}};
    case 3: return {&c.scene1, &c.cloud1, {}};
    case 4: return {&c.scene5, nullptr, {{8, -25.0f}, {9, -27.0f}}};
    case 5: return {&c.scene7, &c.cloud3, {}};
    case 6: return {&c.scene2, nullptr, {{12, -20.0f}}};
    case 7: return {&c.scene8, nullptr, {{12, -20.0f}}};
    case 8: return {&c.scene3, &c.cloud2, {{13, -25.0f}}};
    default: return {};
  }
}

// The first glFinish drains work queued earlier so that it is not charged to this piece; the
// second makes the time include the GPU's share.
template <class Draw>
double timed(Draw draw) {
  glFinish();
  const Clock::time_point start = Clock::now();
  draw();
  glFinish();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Everything Scene::render changes in the scene's own records.
struct SceneSnapshot {
  int32_t frameCounter = 0;
  std::vector<std::vector<geometry::Vertex>> vertices;
  std::vector<std::vector<geometry::Vector>> histories;
  std::vector<bool> visible;

  explicit SceneSnapshot(const scene::Scene& s) : frameCounter(s.frameCounter) {
    for (const geometry::Mesh& mesh : s.meshes) {
      vertices.push_back(mesh.vertices);
      histories.push_back(mesh.vortexHistory);
      visible.push_back(mesh.visible);
    }
  }
  // Meshes are matched by index, so the scene must hold the same meshes in the same order as when
  // the snapshot was taken.
  void restore(scene::Scene& s) const {
    s.frameCounter = frameCounter;
    for (size_t i = 0; i < s.meshes.size(); ++i) {
      s.meshes[i].vertices = vertices[i];
      s.meshes[i].vortexHistory = histories[i];
      s.meshes[i].visible = visible[i];
    }
  }
};

// Renders the scene with only mesh `only` shown (-1: none), with or without
// its lights, and puts the scene back as it was.
double timedScene(scene::Scene& s, const SceneSnapshot& snapshot, int only, bool lights) {
  // No index equals -1, so that value hides every mesh. A mesh the show itself had hidden stays
  // hidden, and its entry then times little more than the bare frame start.
  for (size_t i = 0; i < s.meshes.size(); ++i) s.meshes[i].visible = int(i) == only && snapshot.visible[i];
  decltype(s.omniLights) omni;
  decltype(s.spotLights) spots;
  if (!lights) {
    // Swapping with empty lists takes the lights out for the render; the same swaps afterwards
    // hand them back.
    std::swap(omni, s.omniLights);
    std::swap(spots, s.spotLights);
  }
  const double ms = timed([&] { s.render(); });
  if (!lights) {
    std::swap(omni, s.omniLights);
    std::swap(spots, s.spotLights);
  }
  // The restore runs after the clock has stopped, so copying the vertices back does not count in
  // the result.
  snapshot.restore(s);
  return ms;
}

std::string meshName(int index, const geometry::Mesh& mesh) {
  char text[96];
  const char* mode = mesh.mappingMode == geometry::FlarePoints          ? "flares"
                     : mesh.mappingMode == geometry::EnvironmentMapping ? "env map"
                                                                        : "textured";
  // The label names the exception for each kind: flares are marked only when opaque, other meshes
  // only when blended.
  if (mesh.mappingMode == geometry::FlarePoints)
    std::snprintf(text, sizeof text, "mesh %d: %d flares%s", index, mesh.vertexCount,
                  mesh.blend ? "" : ", opaque");
  else
    std::snprintf(text, sizeof text, "mesh %d: %d triangles, %s%s", index, mesh.faceCount, mode,
                  mesh.blend ? ", blended" : "");
  return text;
}

// Pieces are matched by position, not by name: the first sample appends the entries and later ones
// add to them, so each call must visit the pieces in the same order. With two meshes, a cloud and
// one card, the frame start is 0, the meshes 1 and 2, the lights 3, the particles 4 and the card
// 5. A name is kept from the first sample.
void add(SegmentProfile& profile, size_t& at, const std::string& name, double ms) {
  if (at == profile.parts.size()) profile.parts.push_back({name, 0.0, 0});
  profile.parts[at].totalMs += ms;
  profile.parts[at].samples += 1;
  ++at;
}

}  // namespace

void profileFrame(int segment, SegmentProfile& profile) {
  driver::DemoContent* content = driver::demoContent();
  if (!content || !platform::glContextCurrent()) return;
  const Shown shown = shownIn(segment, *content);
  if (!shown.scene) return;
  scene::Scene& s = *shown.scene;
  const SceneSnapshot snapshot(s);
  size_t at = 0;
  // This is the baseline: each mesh entry and the lights entry also include it, since they go
  // through the same scene render. A baseline of 0.5 ms and a mesh entry of 2.0 ms put the mesh
  // itself at about 1.5 ms.
  add(profile, at, "scene frame start (nothing drawn)", timedScene(s, snapshot, -1, false));
  for (size_t i = 0; i < s.meshes.size(); ++i)
    add(profile, at, meshName(int(i), s.meshes[i]), timedScene(s, snapshot, int(i), false));
  add(profile, at, "lights and glows", timedScene(s, snapshot, -1, true));
  if (shown.cloud) {
    // The cloud is outside the scene snapshot, so its slots are copied and put back here, both
    // outside the timed call.
    const std::vector<effects::Particle> slots = shown.cloud->particles;
    add(profile, at, "particles", timed([&] { shown.cloud->render(); }));
    shown.cloud->particles = slots;
  }
  for (const Card& card : shown.cards) {
    char name[48];
    std::snprintf(name, sizeof name, "card %d at %.0f", card.textureId, double(card.depth));
    add(profile, at, name, timed([&] {
          glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
          display::drawOverlayCard(card.textureId, card.depth);
        }));
  }
  // Leaves the current colour white for whatever is drawn next, whether or not the segment has
  // cards.
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

std::string profileTable(const SegmentProfile (&profiles)[driver::SegmentCount]) {
  std::string table =
      "draws: mean ms of each piece drawn on its own, every " + std::to_string(ProfileStride) + "th frame\n";
  char line[160];
  for (int k = 0; k < driver::SegmentCount; ++k) {
    // The array counts from 0 and segments from 1, so profiles[0] prints as segment 1. A segment
    // with no samples gets its heading alone.
    std::snprintf(line, sizeof line, "segment %d\n", k + 1);
    table += line;
    for (const DrawPart& part : profiles[k].parts) {
      // Three samples totalling 4.5 ms print as 1.50; the test for zero samples avoids a division
      // by zero.
      std::snprintf(line, sizeof line, "  %-48s %7.2f\n", part.name.c_str(),
                    part.samples ? part.totalMs / double(part.samples) : 0.0);
      table += line;
    }
  }
  return table;
}

}  // namespace capture
