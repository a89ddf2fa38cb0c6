// billboard.h - camera-facing quads and the lit mesh vertex.
//
// Every square that faces the viewer (spot-light glows, flare-mode mesh
// vertices, particles) is a drawBillboard: its right and up axes are the
// first two rows of the modelview matrix in force at the moment of the call,
// so a quad drawn inside a mesh's rotation or a particle spin still faces the
// viewer. The matrix is read anew for every quad.
//
// Nothing here binds a texture, enables blending or opens a frame: callers
// set that state first, and texture-coordinate generation must be off since
// the quads carry their own coordinates. The SpotLight glow members declared
// in scene.h are defined here too.
// Depends on GL, geometry/mesh.h, scene/scene.h.
#pragma once

#include "geometry/mesh.h"
#include "geometry/vector.h"

namespace scene {

// One GL_QUADS square of side 2 * halfSize around centre (x, y, z used),
// corners lower left, lower right, upper right, upper left as the viewer sees
// them (counter-clockwise, front-facing). The texture is mirrored about its
// diagonal: s runs along the up axis, t along the right axis, so the lower
// right corner carries (0, 1). A negative half-size turns the square by half
// a turn; a zero one draws nothing visible.
void drawBillboard(const geometry::Vector& centre, float halfSize);

// One corner of a triangle list: normal, texture coordinate (vertex.u,
// vertex.v), then position. Call between glBegin and glEnd.
void emitLitVertex(const geometry::Vector& position, const geometry::Vector& normal,
                   const geometry::Vertex& vertex);

// A flare: drawBillboard (point, size) in the current colour, then the colour
// becomes opaque white.
void drawFlarePoint(geometry::Vector point, float size);

}  // namespace scene
