// particles.h - particle systems: a fixed pool of slots sharing one texture
// and one spin, each live slot drawn as a camera-facing quad whose half-size
// is its remaining life.
//
// The pool is sized once at construction; spawning, rendering and clearing
// never obtain or release memory. The slots are public: callers may change
// any field between renders (colours after spawning, positions per frame).
// Rendering leaves lighting and culling off and the modelview spun; the
// blend function and texture generation are the caller's (generation must
// be off, as the scene render leaves it).
// Depends on GL, geometry/vector.h, scene/billboard.h, display/textures.h.
#pragma once

#include "geometry/vector.h"

#include <cstdint>
#include <vector>

namespace effects {

using geometry::Vector;

struct Particle {
  Vector position;      // current place (x, y, z used), model units
  Vector velocity;      // added to the position once per render (x, y, z used)
  float life = 0.0f;    // remaining life; also the half-size of the quad
  float fade = 0.0f;    // subtracted from life once per render
  float red = 1.0f;     // quad colour, 0 .. 1
  float green = 1.0f;   // quad colour, 0 .. 1
  float blue = 1.0f;    // quad colour, 0 .. 1
  bool active = false;  // the slot holds a live particle
};

struct ParticleSystem {
  Vector spin;                      // degrees about X, then Y, then Z; length and w unused
  int32_t count = 0;                // number of slots, == particles.size(), fixed
  int32_t textureId = 0;            // texture table id of every particle's quad
  std::vector<Particle> particles;  // the slots, in index order

  // count slots, all free, white and at rest; a negative count makes an
  // empty pool, in which every spawn is dropped.
  ParticleSystem(int32_t count, int32_t textureId);

  // Every slot free, at the origin, with life 0; velocity, fade and colour stay.
  void clearParticles();

  // Takes the lowest free slot: position and velocity copied whole, life and
  // fade set, colour kept. With no free slot the particle is dropped silently.
  void spawn(Vector position, Vector velocity, float life, float fade);

  // Depth writes off, blending on, lighting and culling off, the texture
  // bound, the spin applied; then every slot moves by its velocity and loses
  // its fade, a slot whose life falls below 0 is freed, and the live ones are
  // drawn. Ends with depth writes on and blending off.
  void render();

  // glRotatef by spin.x about X, spin.y about Y, spin.z about Z, onto the
  // current matrix (not saved).
  void applySpin() const;

  // Colour (red, green, blue, 1), drawBillboard (position, life), then opaque white.
  void drawParticle(Particle particle) const;
};

}  // namespace effects
