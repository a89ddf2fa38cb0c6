// particles.cpp - ParticleSystem: pool, spawn, step and draw.
#include "effects/particles.h"

#include "display/textures.h"
#include "geometry/vector.h"
#include "scene/billboard.h"

#include "fixedgl/gl.h"

#include <cstddef>

namespace effects {
namespace {

using geometry::f32;

}  // namespace

// The count is clamped before the size_t cast, since -1 would turn into a huge pool size; it is
// declared ahead of particles, so it is set by the time the pool is sized.
ParticleSystem::ParticleSystem(int32_t slots, int32_t texture)
    : count(slots < 0 ? 0 : slots), textureId(texture), particles(std::size_t(count)) {
  clearParticles();
}

void ParticleSystem::clearParticles() {
  for (Particle& p : particles) {
    p.active = false;
    p.position.x = p.position.y = p.position.z = 0.0f;
    p.life = 0.0f;
  }
}

void ParticleSystem::spawn(Vector position, Vector velocity, float life, float fade) {
  for (Particle& p : particles) {
    if (p.active) continue;
    p.position = position;
    p.velocity = velocity;
    p.life = life;
    p.fade = fade;
    p.active = true;
    return;
  }
}

// Each glRotatef multiplies on the right, so a point is turned about Z first, then Y, then X.
void ParticleSystem::applySpin() const {
  glRotatef(spin.x, 1.0f, 0.0f, 0.0f);
  glRotatef(spin.y, 0.0f, 1.0f, 0.0f);
  glRotatef(spin.z, 0.0f, 0.0f, 1.0f);
}

void ParticleSystem::drawParticle(Particle particle) const {
  glColor4f(particle.red, particle.green, particle.blue, 1.0f);
  scene::drawBillboard(particle.position, particle.life);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void ParticleSystem::render() {
  // Quads are drawn in slot order, not sorted by distance; with depth writes on, a near one drawn
  // early could cut out those behind it.
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  display::bindTexture(textureId);
  applySpin();

  // Free slots move too; a slot is freed by the step that takes its life
  // below zero, so it is not drawn in that render.
  for (Particle& p : particles) {
    p.position.x = f32(double(p.position.x) + p.velocity.x);
    p.position.y = f32(double(p.position.y) + p.velocity.y);
    p.position.z = f32(double(p.position.z) + p.velocity.z);
    p.life = f32(double(p.life) - p.fade);
    // Life 1 with fade 0.25 draws half-sizes 0.75, 0.5, 0.25 and 0, and the fifth render frees the
    // slot; with fade 0 it stays live.
    if (p.life < 0.0f) p.active = false;
    if (p.active) drawParticle(p);
  }

  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace effects
