// vector.h - the five-float record that holds every point, direction, set of
// angles, light position and magnet, with its operations, the three-angle
// rotation and the upper 3x3 transpose.
//
// Numbers: operands are 32-bit floats; each expression is evaluated in double
// and rounded to float where it is stored, intermediates included.
// Depends on nothing but <cmath>.
#pragma once

namespace geometry {

// Rounds a double result to the stored 32-bit float: the one place the
// system's numbers go from the precision they are evaluated in to the one
// they are kept in.
constexpr float f32(double value) { return static_cast<float>(value); }

struct Vector {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float length = 0.0f;  // cached |(x, y, z)|: written only by computeLength and normalize
  float w = 0.0f;       // fourth value, meaning chosen by each user (light w, magnet strength)

  Vector& clear();
  Vector& set(float nx, float ny, float nz, float nw);  // length left as it was
  Vector& add(float dx, float dy, float dz, float dw);  // length left as it was
  Vector& computeLength();
  // Unit (x, y, z); length keeps the length before normalising, w is untouched.
  // A zero or NaN length gives (0, 0, 0).
  Vector& normalize();
};

// Component-wise with a Vector, or with a scalar. The result carries x, y, z
// only: its length and w are 0 whatever the operands held.
Vector operator+(const Vector& a, const Vector& b);
Vector operator-(const Vector& a, const Vector& b);
Vector operator*(const Vector& a, const Vector& b);
Vector operator/(const Vector& a, const Vector& b);
Vector operator+(const Vector& a, float s);
Vector operator-(const Vector& a, float s);
Vector operator*(const Vector& a, float s);
Vector operator/(const Vector& a, float s);

// Turns x, y, z of point about X, then Y, then Z by angles.x, .y, .z
// (radians). Y and Z turn right-handed; X turns the other way (+y toward -z).
// The point's length and w are not touched.
void rotatePoint(Vector& point, const Vector& angles);

// The sines and cosines of a rotatePoint turn, stored as floats: made once
// and applied to many points, the turn is bit for bit that of rotatePoint.
struct Turn {
  float sx = 0.0f, cx = 1.0f;  // about X
  float sy = 0.0f, cy = 1.0f;  // about Y
  float sz = 0.0f, cz = 1.0f;  // about Z
};
Turn turnOf(const Vector& angles);
void turnPoint(Vector& point, const Turn& turn);

// dst's upper-left 3x3 = transpose of src's (column-major 4x4 matrices, as GL
// stores them); dst's fourth row and column are left alone.
void transposeUpper3x3(const float src[16], float dst[16]);

}  // namespace geometry
