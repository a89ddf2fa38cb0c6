// timeline.cpp - the segment bodies.
#include "driver/timeline.h"

#include "display/overlay_card.h"
#include "driver/content.h"
#include "driver/clock.h"
#include "driver/run_state.h"
#include "driver/segments.h"
#include "geometry/vector.h"

#include "fixedgl/gl.h"

#include <cmath>

namespace driver {

namespace {

using geometry::Mesh;
using geometry::Vector;
using scene::Magnet;
using scene::Scene;

using geometry::f32;

// The k-th mesh or magnet of a scene, or null when the file gave fewer.
Mesh* meshAt(Scene& scene, int index) {
  return index < scene.meshCount && size_t(index) < scene.meshes.size() ? &scene.meshes[size_t(index)]
                                                                        : nullptr;
}
Magnet* magnetAt(Scene& scene, int index) {
  return index < scene.magnetCount && size_t(index) < scene.magnets.size() ? &scene.magnets[size_t(index)]
                                                                           : nullptr;
}

void set(Vector& v, double x, double y, double z, double w = 0.0) { v.set(f32(x), f32(y), f32(z), f32(w)); }

// The white card that fades out over 1 / rate tenths from the segment start.
void fadeCard(double t, int32_t segmentStart, double rate) {
  ShowRun.fadeLevel = f32(1.0 - (t - segmentStart) * rate);
  if (ShowRun.fadeLevel > 0.0f) {
    glColor4f(1.0f, 1.0f, 1.0f, ShowRun.fadeLevel);
    display::drawOverlayCard(FadeCard, -25.0f);
  }
}

}  // namespace

// Segment 1: the title over scene 4, two spinning meshes and a wandering magnet.
void titleSegment(double t, int32_t, DemoContent& c) {
  Scene& s = c.scene4;
  if (Mesh* m = meshAt(s, 0)) set(m->rotation, 0, 0, -10 - 0.2 * t);
  if (Mesh* m = meshAt(s, 1)) set(m->rotation, 0, 0, 0.3 * t);
  set(s.camera.position, 0, 0, 18);
  set(s.camera.target, 0, 0, 0);
  if (Magnet* m = magnetAt(s, 0))
    set(*m, 10 * std::sin(-0.06 * t), 10 * std::sin(0.08 * t), 6 * std::cos(0.07 * t),
        2 * std::sin(0.05 * t) + 6);
  s.render();
  if (t > 130) {
    // Grows once per frame: this fade-in follows the frame rate.
    ShowRun.fadeLevel = f32(double(ShowRun.fadeLevel) + 0.002);
    glColor4f(1.0f, 1.0f, 1.0f, ShowRun.fadeLevel);
    display::drawOverlayCard(TitleCard, -20.0f);
  }
}

namespace {

// Segments 2 and 8: scene 3 under its dust cloud, the camera set after the
// render, so each frame shows the previous frame's camera.
void landscapeWithCard(double t, int32_t segmentStart, DemoContent& c, int card) {
  Scene& s = c.scene3;
  s.render();
  set(s.camera.target, 4 * std::sin(0.03 * t), 0, 6 * std::cos(-0.02 * t));
  set(s.camera.position, 15 * std::sin(0.02 * t), 2 * std::sin(0.03 * t) + 10, 18 * std::sin(-0.03 * t));
  c.cloud2.render();
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  display::drawOverlayCard(card, -25.0f);
  fadeCard(t, segmentStart, 0.07);
}

}  // namespace

void landscapeSegment(double t, int32_t segmentStart, DemoContent& c) {
  landscapeWithCard(t, segmentStart, c, LandscapeCard);
}

void closingSegment(double t, int32_t segmentStart, DemoContent& c) {
  landscapeWithCard(t, segmentStart, c, ClosingCard);
}

// Segment 3: scene 1 with falling lights.
void fallingLightSegment(double t, int32_t segmentStart, DemoContent& c) {
  Scene& s = c.scene1;
  set(s.camera.position, 8 * std::sin(0.09 * t), 10, 9 * std::cos(0.075 * t));
  set(s.camera.target, 3 * std::sin(0.005 * t), 2 * std::sin(0.01 * t), 3 * std::cos(0.004 * t));
  // Every slot but the three large lights, live or not, once per frame: the
  // fall speed follows the frame rate.
  for (size_t i = 3; i < c.cloud1.particles.size(); ++i) {
    float& y = c.cloud1.particles[i].position.y;
    y = y < -10.0f ? 12.0f : f32(double(y) - 0.03);
  }
  s.render();
  c.cloud1.render();
  fadeCard(t, segmentStart, 0.03);
}

// Segment 4: a twisting mesh flies in front of a background card; the
// camera follows it. The scene draws over card 8 because it does not clear.
void vortexSegment(double t, int32_t segmentStart, DemoContent& c) {
  Scene& s = c.scene5;
  Mesh* mesh = meshAt(s, 0);
  if (mesh)
    set(mesh->position, 10 * std::sin(0.02 * t), 6 * std::cos(0.07 * t), 8 * std::cos(-0.06 * t) + 16);
  display::drawOverlayCard(BackgroundCard, -25.0f);
  s.clearDepth = false;
  glClear(GL_DEPTH_BUFFER_BIT);
  if (mesh) {
    s.camera.target = mesh->position;
    mesh->setVortexAngles(0.0f, 0.0f, f32(0.02 * std::sin(0.05 * t)));
    mesh->rotation.add(0.1f, 0.1f, 0.1f, 0.0f);
  }
  s.render();
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  display::drawOverlayCard(FrontCard, -27.0f);
  fadeCard(t, segmentStart, 0.07);
}

// Segment 5: scene 7 seen from a drifting camera inside the green swarm.
void swarmSegment(double t, int32_t segmentStart, DemoContent& c) {
  Scene& s = c.scene7;
  set(s.camera.position, 10 * std::sin(0.09 * t + 600), 2 * std::sin(0.018 * t),
      8 * std::cos(333 - 0.02 * t));
  set(s.camera.target, 12 * std::sin(0.012 * t), 8 * std::cos(222 - 0.009 * t),
      14 * std::cos(0.009 * t + 444));
  s.render();
  c.cloud3.render();
  fadeCard(t, segmentStart, 0.05);
}

// Segment 6: scene 2 from below, two magnets kneading two spinning meshes.
void magnetSegment(double t, int32_t segmentStart, DemoContent& c) {
  Scene& s = c.scene2;
  set(s.camera.position, 10 * std::sin(0.08 * t + 30), -10, 10 * std::cos(0.045 * t));
  set(s.camera.target, 4 * std::sin(0.005 * t), 3 * std::sin(0.001 * t), 5 * std::cos(0.004 * t));
  if (Magnet* m = magnetAt(s, 0))
    set(*m, 5 * std::sin(0.01 * t), 4 * std::cos(0.02 * t), 6 * std::sin(-0.03 * t), 5);
  if (Magnet* m = magnetAt(s, 1))
    set(*m, 4 * std::sin(38 - 0.02 * t), 3 * std::cos(800 - 0.02 * t), 5 * std::cos(-0.03 * t), 5);
  if (Mesh* m = meshAt(s, 1)) m->rotation.add(0.2f, 0.1f, 0.3f, 0.0f);
  if (Mesh* m = meshAt(s, 2)) m->rotation.add(0.2f, 0.1f, 0.3f, 0.0f);
  s.render();
  display::drawOverlayCard(GlowCard, -20.0f);
  fadeCard(t, segmentStart, 0.05);
}

// Segment 7: scene 8, the camera looking up at a rising, twisting mesh.
void risingSegment(double t, int32_t segmentStart, DemoContent& c) {
  Scene& s = c.scene8;
  set(s.camera.position, 10 * std::sin(0.07 * t), 2, 8 * std::cos(-0.04 * t));
  if (Mesh* m = meshAt(s, 1)) {
    s.camera.target = m->position;  // where the mesh was after the previous frame
    m->position.y = f32(10 * std::sin(0.12 * t) + 30);
    m->rotation.add(0.0f, 0.1f, 0.0f, 0.0f);
    m->setVortexAngles(0.0f, 0.0f, f32(0.04 * std::sin(0.05 * t)));
  }
  s.render();
  display::drawOverlayCard(GlowCard, -20.0f);
  fadeCard(t, segmentStart, 0.05);
}

void actionsBeforeSegment(int k) {
  if (k < 1 || k > SegmentCount) return;
  if (k == 1) ShowRun.fadeLevel = 0.0f;  // the title's card fades in from nothing
  const float fogEnd = Segments[k - 1].fogEnd;
  if (fogEnd != KeepFogEnd) glFogf(GL_FOG_END, fogEnd);
}

void segmentBody(int k, int32_t segmentStart) {
  DemoContent* shown = demoContent();
  if (!shown) return;
  DemoContent& content = *shown;
  if (k < 1 || k > SegmentCount) return;
  Segments[k - 1].body(DemoClock.time, segmentStart, content);
}

}  // namespace driver
