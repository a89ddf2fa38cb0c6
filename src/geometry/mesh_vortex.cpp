// mesh_vortex.cpp - the vortex deformer's members of Mesh: rings by distance,
// the per-ring history of angles, its shift and the twist of the vertices.
//
// Ring r holds the vertices whose scaled distance from the centre lies in
// [r, r + 1). The history holds one angle set per ring; entry 0 is set by the
// timeline every frame and the shift hands it outward one ring per frame, so
// ring k turns by the angles of k - 1 frames ago. Ring numbers are capped at
// VortexRingLimit (a far or non-finite vertex must not make the history
// huge); a mesh with no history (never given rings) is left alone by the shift,
// the twist and the angle setters.
// Depends on geometry/mesh.h and geometry/vector.h; no GL.
#include "geometry/mesh.h"

#include <cmath>
#include <vector>

namespace geometry {

void Mesh::assignVortexRings(float factor, const Vector& centre) {
  int32_t maxRing = 0;
  for (Vertex& vertex : vertices) {
    const Vector e = vertex.position * factor - centre;
    const double distance = std::sqrt(double(e.x) * e.x + double(e.y) * e.y + double(e.z) * e.z);
    int32_t ring = 0;
    if (distance >= double(VortexRingLimit))  // also infinity
      ring = VortexRingLimit;
    else if (distance >= 0.0)  // false for NaN, which stays in ring 0
      ring = int32_t(distance);
    vertex.ring = ring;
    if (ring > maxRing) maxRing = ring;
  }
  vortexHistory.assign(std::size_t(maxRing) + 1, Vector{});
  vortexRingMax = maxRing;
}

void Mesh::shiftVortexHistory() {
  for (std::size_t k = vortexHistory.size(); k-- > 1;) {
    vortexHistory[k].x = vortexHistory[k - 1].x;
    vortexHistory[k].y = vortexHistory[k - 1].y;
    vortexHistory[k].z = vortexHistory[k - 1].z;
  }
}

void Mesh::twistVertex(Vector& position, Vector& normal, int32_t ring) const {
  if (ring < 0 || std::size_t(ring) >= vortexHistory.size()) return;
  Vector angles;
  angles.x = vortexHistory[ring].x;
  angles.y = vortexHistory[ring].y;
  angles.z = vortexHistory[ring].z;
  rotatePoint(position, angles);
  rotatePoint(normal, angles);
}

void Mesh::twistVertices() {
  // A ring's turn is made when a vertex of it first needs it: a far vertex
  // may leave thousands of rings with nothing in them.
  std::vector<Turn> turns(vortexHistory.size());
  std::vector<bool> made(vortexHistory.size(), false);
  for (Vertex& vertex : vertices) {
    const int32_t ring = vertex.ring;
    if (ring < 0 || std::size_t(ring) >= vortexHistory.size()) continue;
    const std::size_t k = std::size_t(ring);
    if (!made[k]) {
      turns[k] = turnOf(vortexHistory[k]);
      made[k] = true;
    }
    turnPoint(vertex.position, turns[k]);
    turnPoint(vertex.normal, turns[k]);
  }
}

void Mesh::setVortexAngles(float x, float y, float z) {
  if (vortexHistory.empty()) return;
  vortexHistory[0].x = x;
  vortexHistory[0].y = y;
  vortexHistory[0].z = z;
}

void Mesh::addVortexAngles(float x, float y, float z) {
  if (vortexHistory.empty()) return;
  Vector& entry = vortexHistory[0];
  entry.x = float(double(entry.x) + x);
  entry.y = float(double(entry.y) + y);
  entry.z = float(double(entry.z) + z);
}

}  // namespace geometry
