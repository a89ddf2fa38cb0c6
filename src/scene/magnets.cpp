// magnets.cpp - Scene::applyMagnets: every magnet of the scene displaces a
// vertex position along the ray from the magnet, in list order.
//
// A magnet at distance r moves the point to distance r * (1 + f) with
// f = strength / (r^2 + 1): positive strengths push, negative ones pull, and
// a point on the magnet stays put. Each magnet works on the position the
// previous one left. Returning vertices to rest is the frame end's job
// (Scene::restoreRestPositions in render.cpp), not this file's.
// Depends on geometry/vector.h.
#include "scene/scene.h"

namespace scene {

void Scene::applyMagnets(Vector& p) const {
  for (const Magnet& M : magnets) {
    Vector d = p - M;
    const float r = d.computeLength().length;
    const float f = float(double(M.w) / (double(r) * r + 1.0));
    const Vector moved = M + d * float(1.0 + f);
    p.x = moved.x;
    p.y = moved.y;
    p.z = moved.z;
  }
}

}  // namespace scene
