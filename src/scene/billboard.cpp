// billboard.cpp - drawBillboard, emitLitVertex, drawFlarePoint and the spot
// light glows.
#include "scene/billboard.h"

#include "display/hidden_frames.h"
#include "geometry/vector.h"
#include "scene/scene.h"

#include "fixedgl/gl.h"

namespace scene {
namespace {

using geometry::f32;

// c + (a * r + b * u) * s, evaluated in double, stored as a float.
inline float corner(float c, double a, float r, double b, float u, float s) {
  return f32(double(c) + (a * r + b * u) * s);
}

}  // namespace

void drawBillboard(const geometry::Vector& centre, float halfSize) {
  if (display::framesHidden) return;  // a seek's frame: a quad changes nothing it keeps
  // Scratch copy of the modelview, read for this quad only. Its transposed
  // upper 3x3 puts the right axis in elements 0..2 and the up axis in 4..6.
  float modelview[16];
  float axes[16] = {};
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
  geometry::transposeUpper3x3(modelview, axes);
  const float rx = axes[0], ry = axes[1], rz = axes[2];
  const float ux = axes[4], uy = axes[5], uz = axes[6];

  // Signs of (R, U) per corner: lower left, lower right, upper right, upper left.
  struct Corner {
    double r, u;  // multiples of the right and up axes
    float s, t;   // texture coordinate
  };
  static constexpr Corner corners[4] = {{-1, -1, 0, 0}, {1, -1, 0, 1}, {1, 1, 1, 1}, {-1, 1, 1, 0}};

  glBegin(GL_QUADS);
  for (const Corner& k : corners) {
    glTexCoord2f(k.s, k.t);
    glVertex3f(corner(centre.x, k.r, rx, k.u, ux, halfSize), corner(centre.y, k.r, ry, k.u, uy, halfSize),
               corner(centre.z, k.r, rz, k.u, uz, halfSize));
  }
  glEnd();
}

void emitLitVertex(const geometry::Vector& position, const geometry::Vector& normal,
                   const geometry::Vertex& vertex) {
  glNormal3f(normal.x, normal.y, normal.z);
  glTexCoord2f(vertex.u, vertex.v);
  glVertex3f(position.x, position.y, position.z);
}

void drawFlarePoint(geometry::Vector point, float size) {
  drawBillboard(point, size);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void SpotLight::drawGlow() const { drawBillboard(position, position.w); }

void SpotLight::drawGlowNoDepthWrite() const {
  glDepthMask(GL_FALSE);  // left off: the caller turns depth writes back on
  drawBillboard(position, position.w);
}

}  // namespace scene
