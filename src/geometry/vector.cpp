// vector.cpp - Vector operations, rotatePoint and transposeUpper3x3.
#include "geometry/vector.h"

#include <cmath>

namespace geometry {
namespace {

// Rounds three double results to floats. Length and w keep their default of 0, which is how the
// operators' results drop whatever their operands held there.
Vector xyz(double x, double y, double z) {
  Vector v;
  v.x = f32(x);
  v.y = f32(y);
  v.z = f32(z);
  return v;
}

}  // namespace

Vector& Vector::clear() {
  x = y = z = length = w = 0.0f;
  return *this;
}

Vector& Vector::set(float nx, float ny, float nz, float nw) {
  x = nx;
  y = ny;
  z = nz;
  w = nw;
  return *this;
}

Vector& Vector::add(float dx, float dy, float dz, float dw) {
  // Widening one operand makes the sum a double one, so each component is rounded once, when
  // stored.
  x = f32(double(x) + dx);
  y = f32(double(y) + dy);
  z = f32(double(z) + dz);
  w = f32(double(w) + dw);
  return *this;
}

Vector& Vector::computeLength() {
  // Squared in double so that large components do not overflow: 1e20 squared is 1e40, beyond
  // float's range but not double's, and the root fits a float again.
  const double s = double(x) * x + double(y) * y + double(z) * z;
  length = f32(std::sqrt(s));
  return *this;
}

Vector& Vector::normalize() {
  computeLength();
  // NaN compares unequal to 0, so it needs its own test; without this exit the reciprocal below
  // would spread infinity or NaN into the components.
  if (length == 0.0f || std::isnan(length)) {
    x = y = z = 0.0f;
    return *this;
  }
  // The reciprocal is itself rounded to float before use, so results can differ in the last bit
  // from a direct division. For (3, 0, 4), length is 5, k is 0.2 and the vector becomes about
  // (0.6, 0, 0.8).
  const float k = f32(1.0 / length);
  x = f32(double(k) * x);
  y = f32(double(k) * y);
  z = f32(double(k) * z);
  return *this;
}

Vector operator+(const Vector& a, const Vector& b) {
  return xyz(double(a.x) + b.x, double(a.y) + b.y, double(a.z) + b.z);
}
Vector operator-(const Vector& a, const Vector& b) {
  return xyz(double(a.x) - b.x, double(a.y) - b.y, double(a.z) - b.z);
}
Vector operator*(const Vector& a, const Vector& b) {
  return xyz(double(a.x) * b.x, double(a.y) * b.y, double(a.z) * b.z);
}
Vector operator/(const Vector& a, const Vector& b) {
  return xyz(double(a.x) / b.x, double(a.y) / b.y, double(a.z) / b.z);
}
Vector operator+(const Vector& a, float s) { return xyz(double(s) + a.x, double(s) + a.y, double(s) + a.z); }
Vector operator-(const Vector& a, float s) { return xyz(double(a.x) - s, double(a.y) - s, double(a.z) - s); }
Vector operator*(const Vector& a, float s) { return xyz(double(s) * a.x, double(s) * a.y, double(s) * a.z); }
Vector operator/(const Vector& a, float s) { return xyz(double(a.x) / s, double(a.y) / s, double(a.z) / s); }

Turn turnOf(const Vector& a) {
  return {f32(std::sin(double(a.x))), f32(std::cos(double(a.x))), f32(std::sin(double(a.y))),
          f32(std::cos(double(a.y))), f32(std::sin(double(a.z))), f32(std::cos(double(a.z)))};
}

void turnPoint(Vector& p, const Turn& t) {
  // About X, turned the way the original turns it: +y goes toward -z.
  const float z1 = f32(double(p.z) * t.cx - double(p.y) * t.sx);
  const float y1 = f32(double(p.y) * t.cx + double(p.z) * t.sx);
  // About Y: +z toward +x.
  const float z2 = f32(double(z1) * t.cy - double(p.x) * t.sy);
  const float x2 = f32(double(p.x) * t.cy + double(z1) * t.sy);
  // About Z: +x toward +y.
  const float x3 = f32(double(x2) * t.cz - double(y1) * t.sz);
  const float y3 = f32(double(y1) * t.cz + double(x2) * t.sz);
  // Stored only now because the steps above still read the old components: y1 needs the p.z that
  // z1 was made from, and x2 the old p.x.
  p.x = x3;
  p.y = y3;
  p.z = z2;
}

void rotatePoint(Vector& p, const Vector& a) { turnPoint(p, turnOf(a)); }

void transposeUpper3x3(const float src[16], float dst[16]) {
  // Element 1 of src lands in element 4 of dst, and element 4 in element 1. The arrays must not
  // overlap: in place, the first write to element 4 would destroy the value still to be read from
  // it.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) dst[i + 4 * j] = src[4 * i + j];
}

}  // namespace geometry
