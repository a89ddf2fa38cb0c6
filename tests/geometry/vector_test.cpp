// Vector operations, rotatePoint and transposeUpper3x3.
#include "geometry/vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using geometry::Vector;

namespace {
// The length is stored as given and not worked out from x, y and z, so a test can plant a wrong
// one and see whether an operation touches it.
Vector make(float x, float y, float z, float length = 0, float w = 0) {
  Vector v;
  v.x = x, v.y = y, v.z = z, v.length = length, v.w = w;
  return v;
}
// Rounded to float on its way through make, so the cosine of the angle is not quite 0. That is why
// the rotation tests compare within 1e-6.
constexpr double halfPi = 1.5707963267948966;
}  // namespace

TEST(Vector, NormalizeKeepsTheOldLengthAndW) {
  // The length starts at 0, so the 5 expected below has to come from normalize itself: sqrt(9 +
  // 16) = 5, then 3 / 5 and 4 / 5.
  Vector v = make(3, 4, 0, 0, 7);
  v.normalize();
  EXPECT_EQ(v.x, 0.6f);
  EXPECT_EQ(v.y, 0.8f);
  EXPECT_EQ(v.z, 0.0f);
  EXPECT_EQ(v.length, 5.0f);  // the length before normalising, not 1
  EXPECT_EQ(v.w, 7.0f);
}

TEST(Vector, NormalizeOfZeroOrNanGivesZero) {
  // The stale length of 9 must be replaced by 0, and no division by that 0 may leave a NaN in the
  // components.
  Vector zero = make(0, 0, 0, 9, 2);
  zero.normalize();
  EXPECT_EQ(zero.x, 0.0f);
  EXPECT_EQ(zero.length, 0.0f);
  EXPECT_EQ(zero.w, 2.0f);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // One NaN makes the whole length NaN, so y and z are cleared too although they were good
  // numbers.
  Vector bad = make(nan, 1, 1);
  bad.normalize();
  EXPECT_EQ(bad.x, 0.0f);
  EXPECT_EQ(bad.y, 0.0f);
  EXPECT_EQ(bad.z, 0.0f);
}

TEST(Vector, LengthIsComputedInDouble) {
  // 2^64 squared overflows a float but not a double.
  Vector v = make(18446744073709551616.0f, 0, 0);
  // The square is 2^128, just past the largest float. Its root, 2^64, is a float again, so the
  // result can be compared exactly.
  v.computeLength();
  EXPECT_EQ(v.length, 18446744073709551616.0f);
}

// After set the true length is sqrt(3), but the field still says 5. Code that needs the length
// must call computeLength first.
TEST(Vector, SetAndAddLeaveTheCachedLength) {
  Vector v = make(3, 4, 0, 5, 1);
  v.set(1, 1, 1, 2);
  EXPECT_EQ(v.length, 5.0f);
  EXPECT_EQ(v.w, 2.0f);
  v.add(0.1f, 0.2f, 0.3f, 0);
  // The sum is made in double and rounded to float once, and the expected value is built in the
  // same way.
  EXPECT_EQ(v.x, float(1.0 + double(0.1f)));
  EXPECT_EQ(v.z, float(1.0 + double(0.3f)));
  EXPECT_EQ(v.length, 5.0f);
  v.clear();
  EXPECT_EQ(v.x + v.y + v.z + v.length + v.w, 0.0f);
}

TEST(Vector, OperatorsCarryOnlyXYZ) {
  // Both operands have a length and a w other than 0, so a result that copied or combined them
  // would fail the checks for 0.
  const Vector a = make(1, 2, 3, 9, 4);
  const Vector b = make(4, 5, 6, 9, 5);
  struct Case {
    Vector result;
    float x, y, z;
  } cases[] = {
      {a + b, 5, 7, 9},    {a - b, -3, -3, -3},          {a * b, 4, 10, 18},
      {b / a, 4, 2.5f, 2}, {a + 1.5f, 2.5f, 3.5f, 4.5f}, {a - 1, 0, 1, 2},
      {a * 2, 2, 4, 6},    {b / 2, 2, 2.5f, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.result.x, c.x);
    EXPECT_EQ(c.result.y, c.y);
    EXPECT_EQ(c.result.z, c.z);
    EXPECT_EQ(c.result.length, 0.0f);
    EXPECT_EQ(c.result.w, 0.0f);
  }
  EXPECT_EQ(a.w, 4.0f);  // operands unchanged
}

TEST(RotatePoint, TurnsAboutEachAxisInTheSpecifiedSense) {
  struct Case {
    Vector point, angles;
    float x, y, z;
  } cases[] = {
      {make(0, 1, 0), make(halfPi, 0, 0), 0, 0, -1},  // X turns +y toward -z
      {make(0, 0, 1), make(halfPi, 0, 0), 0, 1, 0},  {make(1, 0, 0), make(0, halfPi, 0), 0, 0, -1},
      {make(0, 0, 1), make(0, halfPi, 0), 1, 0, 0},  // Y turns +z toward +x
      {make(1, 0, 0), make(0, 0, halfPi), 0, 1, 0},  // Z turns +x toward +y
  };
  for (Case& c : cases) {
    // The point's real length is 1. A planted 3 shows that rotating neither recomputes nor clears
    // the field.
    c.point.length = 3;
    c.point.w = 8;
    geometry::rotatePoint(c.point, c.angles);
    EXPECT_NEAR(c.point.x, c.x, 1e-6);
    EXPECT_NEAR(c.point.y, c.y, 1e-6);
    EXPECT_NEAR(c.point.z, c.z, 1e-6);
    EXPECT_EQ(c.point.length, 3.0f);
    EXPECT_EQ(c.point.w, 8.0f);
  }
}

TEST(RotatePoint, AppliesXThenYThenZ) {
  // (0, 1, 0) about X by 90 degrees gives (0, 0, -1); then about Y by 90
  // degrees gives (-1, 0, 0); Z by 0 leaves it. Another order would not.
  Vector p = make(0, 1, 0);
  // With Y first, the point would stay on its axis and X would then take it to (0, 0, -1), so the
  // result tells the two orders apart.
  geometry::rotatePoint(p, make(halfPi, halfPi, 0));
  EXPECT_NEAR(p.x, -1, 1e-6);
  EXPECT_NEAR(p.y, 0, 1e-6);
  EXPECT_NEAR(p.z, 0, 1e-6);
}

TEST(RotatePoint, ZeroAnglesLeaveThePointExactly) {
  Vector p = make(0.1f, -7.3f, 1e-20f, 2, 3);
  // The fives in the length and w of the angles must have no effect.
  geometry::rotatePoint(p, make(0, 0, 0, 5, 5));
  EXPECT_EQ(p.x, 0.1f);
  EXPECT_EQ(p.y, -7.3f);
  // A value this small would vanish if it were ever added to one of ordinary size, so the zero
  // terms have to be exactly zero.
  EXPECT_EQ(p.z, 1e-20f);
}

TEST(TransposeUpper3x3, TransposesTheBlockAndLeavesTheRest) {
  float src[16], dst[16];
  // Each source element holds its own index, and dst starts with negative numbers, so an element
  // that was not written can be told from one that was.
  for (int i = 0; i < 16; ++i) src[i] = float(i), dst[i] = -1.0f - i;
  geometry::transposeUpper3x3(src, dst);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(dst[4 * c + r], src[4 * r + c]);
  // The fourth element of each row and the whole last row must keep what the caller had there.
  for (int i : {3, 7, 11, 12, 13, 14, 15}) EXPECT_EQ(dst[i], -1.0f - i);
  // The view's right axis (src[0], src[4], src[8]) lands in dst[0..2].
  EXPECT_EQ(dst[1], src[4]);
  EXPECT_EQ(dst[2], src[8]);
}
