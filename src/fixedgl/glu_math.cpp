// glu_math.cpp - matrices, GLU's camera matrices and GLU's byte-image
// filters on the CPU.
//
// The matrix products and the camera follow GL's and GLU's own float
// arithmetic (each product and sum rounded to float, in their order), not
// the double the rest of the program evaluates in: the layer's vertices
// then land where fixed function's do, to the last bit in most frames.
// The image filters follow GLU's own steps (its sample implementation, as
// Mesa's GLU ships it), so the layer's mipmaps are the same bytes as
// gluBuild2DMipmaps makes on the fixed-function side.
#include "fixedgl/glu_math.h"

#include <cmath>
#include <cstring>

namespace fixedgl {

void identity(Matrix m) {
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void multiply(Matrix out, const Matrix a, const Matrix b) {
  float result[16];
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      float sum = a[r] * b[c * 4];
      for (int k = 1; k < 4; ++k) sum = sum + a[k * 4 + r] * b[c * 4 + k];
      result[c * 4 + r] = sum;
    }
  std::memcpy(out, result, sizeof result);
}

void rotation(Matrix m, double degrees, double xIn, double yIn, double zIn) {
  // GL's steps: the angle in radians reckoned in double and stored as a
  // float, its sine and cosine taken in float (Mesa's sinf and cosf), one
  // axis alone set directly, any other axis normalised in float.
  identity(m);
  const float radians = float(degrees * 3.14159265358979323846 / 180.0);
  const float s = std::sin(radians);
  const float c = std::cos(radians);
  float x = float(xIn), y = float(yIn), z = float(zIn);
  auto at = [m](int row, int column) -> float& { return m[column * 4 + row]; };
  if (x == 0.0f && y == 0.0f && z != 0.0f) {
    at(0, 0) = c, at(1, 1) = c;
    at(0, 1) = z < 0.0f ? s : -s;
    at(1, 0) = z < 0.0f ? -s : s;
    return;
  }
  if (x == 0.0f && z == 0.0f && y != 0.0f) {
    at(0, 0) = c, at(2, 2) = c;
    at(0, 2) = y < 0.0f ? -s : s;
    at(2, 0) = y < 0.0f ? s : -s;
    return;
  }
  if (y == 0.0f && z == 0.0f && x != 0.0f) {
    at(1, 1) = c, at(2, 2) = c;
    at(1, 2) = x < 0.0f ? s : -s;
    at(2, 1) = x < 0.0f ? -s : s;
    return;
  }
  const float magnitude = std::sqrt(x * x + y * y + z * z);
  if (magnitude <= 1.0e-4f) return;  // no rotation
  x /= magnitude, y /= magnitude, z /= magnitude;
  const float oneC = 1.0f - c;
  at(0, 0) = oneC * (x * x) + c;
  at(0, 1) = oneC * (x * y) - z * s;
  at(0, 2) = oneC * (z * x) + y * s;
  at(1, 0) = oneC * (x * y) + z * s;
  at(1, 1) = oneC * (y * y) + c;
  at(1, 2) = oneC * (y * z) - x * s;
  at(2, 0) = oneC * (z * x) - y * s;
  at(2, 1) = oneC * (y * z) + x * s;
  at(2, 2) = oneC * (z * z) + c;
}

void translation(Matrix m, double x, double y, double z) {
  identity(m);
  m[12] = float(x);
  m[13] = float(y);
  m[14] = float(z);
}

void perspective(Matrix m, double fovyDegrees, double aspect, double zNear, double zFar) {
  identity(m);
  const double radians = fovyDegrees / 2.0 * 3.14159265358979323846 / 180.0;
  const double deltaZ = zFar - zNear;
  const double sine = std::sin(radians);
  if (deltaZ == 0.0 || sine == 0.0 || aspect == 0.0) return;  // GLU does nothing then
  const double cotangent = std::cos(radians) / sine;
  m[0] = float(cotangent / aspect);
  m[5] = float(cotangent);
  m[10] = float(-(zFar + zNear) / deltaZ);
  m[11] = -1.0f;
  m[14] = float(-2.0 * zNear * zFar / deltaZ);
  m[15] = 0.0f;
}

namespace {

// GLU's own steps, in float as GLU takes them.
void normalise(float v[3]) {
  const float r = float(std::sqrt(double(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])));
  if (r == 0.0f) return;
  for (int i = 0; i < 3; ++i) v[i] /= r;
}

void cross(const float a[3], const float b[3], float out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

void lookAt(Matrix m, const double eye[3], const double centre[3], const double up[3]) {
  float forward[3], upward[3], side[3];
  for (int i = 0; i < 3; ++i) {
    forward[i] = float(centre[i] - eye[i]);
    upward[i] = float(up[i]);
  }
  normalise(forward);
  cross(forward, upward, side);
  normalise(side);
  cross(side, forward, upward);
  identity(m);
  for (int i = 0; i < 3; ++i) {
    m[i * 4 + 0] = side[i];
    m[i * 4 + 1] = upward[i];
    m[i * 4 + 2] = -forward[i];
  }
  // GLU then translates by -eye (glTranslated: taken as floats).
  Matrix t;
  translation(t, -eye[0], -eye[1], -eye[2]);
  multiply(m, m, t);
}

void transform(const Matrix m, const float in[4], float out[4]) {
  float result[4];
  for (int r = 0; r < 4; ++r)
    result[r] = m[r] * in[0] + m[4 + r] * in[1] + m[8 + r] * in[2] + m[12 + r] * in[3];
  std::memcpy(out, result, sizeof result);
}

void transformDirection(const Matrix m, const float in[3], float out[3]) {
  float result[3];
  for (int r = 0; r < 3; ++r) result[r] = m[r] * in[0] + m[4 + r] * in[1] + m[8 + r] * in[2];
  std::memcpy(out, result, sizeof result);
}

void normalMatrix(const Matrix m, float out[9]) {
  // a(r, c) of the upper 3 x 3; the inverse transpose is the cofactor
  // matrix over the determinant.
  auto a = [m](int r, int c) { return double(m[c * 4 + r]); };
  double cof[3][3];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
      cof[r][c] = a(r1, c1) * a(r2, c2) - a(r1, c2) * a(r2, c1);
    }
  const double det = a(0, 0) * cof[0][0] + a(0, 1) * cof[0][1] + a(0, 2) * cof[0][2];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) out[c * 3 + r] = det == 0.0 ? (r == c ? 1.0f : 0.0f) : float(cof[r][c] / det);
}

std::vector<uint8_t> tightRows(const uint8_t* data, int width, int height, int components, int alignment) {
  const size_t row = size_t(width) * size_t(components);
  const size_t a = alignment > 0 ? size_t(alignment) : 1;
  const size_t stride = (row + a - 1) / a * a;
  std::vector<uint8_t> tight(row * size_t(height));
  for (int y = 0; y < height; ++y)
    std::memcpy(tight.data() + row * size_t(y), data + stride * size_t(y), row);
  return tight;
}

void scaleImage(int components, int widthIn, int heightIn, const uint8_t* in, int widthOut, int heightOut,
                uint8_t* out) {
  // GLU widens bytes to 16 bits (times 257), filters, and takes the high byte.
  std::vector<uint16_t> wide(size_t(widthIn) * size_t(heightIn) * size_t(components));
  for (size_t i = 0; i < wide.size(); ++i) wide[i] = uint16_t(in[i] * 257);
  std::vector<uint16_t> result(size_t(widthOut) * size_t(heightOut) * size_t(components));
  if (widthIn == widthOut * 2 && heightIn == heightOut * 2) {
    const int delta = widthIn * components;
    for (int i = 0; i < heightOut; ++i)
      for (int j = 0; j < widthOut; ++j)
        for (int k = 0; k < components; ++k) {
          const size_t t = size_t(i * 2) * size_t(delta) + size_t(j * 2 * components + k);
          result[(size_t(i) * size_t(widthOut) + size_t(j)) * size_t(components) + size_t(k)] =
              uint16_t((wide[t] + wide[t + size_t(components)] + wide[t + size_t(delta)] +
                        wide[t + size_t(delta) + size_t(components)] + 2) /
                       4);
        }
  } else {
    // GLU's arithmetic is in float; kept so for the same bytes.
    const float convy = float(heightIn) / float(heightOut);
    const float convx = float(widthIn) / float(widthOut);
    const float halfconvx = convx / 2, halfconvy = convy / 2;
    for (int i = 0; i < heightOut; ++i) {
      float y = convy * (float(i) + 0.5f);
      float lowy, highy;
      if (heightIn > heightOut) {
        highy = y + halfconvy;
        lowy = y - halfconvy;
      } else {
        highy = y + 0.5f;
        lowy = y - 0.5f;
      }
      for (int j = 0; j < widthOut; ++j) {
        float x = convx * (float(j) + 0.5f);
        float lowx, highx;
        if (widthIn > widthOut) {
          highx = x + halfconvx;
          lowx = x - halfconvx;
        } else {
          highx = x + 0.5f;
          lowx = x - 0.5f;
        }
        float totals[4] = {0, 0, 0, 0};
        float area = 0.0f;
        y = lowy;
        int yint = int(std::floor(y));
        while (y < highy) {
          const int yindex = (yint + heightIn) % heightIn;
          const float ypercent = highy < float(yint + 1) ? highy - y : float(yint + 1) - y;
          x = lowx;
          int xint = int(std::floor(x));
          while (x < highx) {
            const int xindex = (xint + widthIn) % widthIn;
            const float xpercent = highx < float(xint + 1) ? highx - x : float(xint + 1) - x;
            const float percent = xpercent * ypercent;
            area += percent;
            const size_t temp = (size_t(xindex) + size_t(yindex) * size_t(widthIn)) * size_t(components);
            for (int k = 0; k < components; ++k) totals[k] += float(wide[temp + size_t(k)]) * percent;
            ++xint;
            x = float(xint);
          }
          ++yint;
          y = float(yint);
        }
        const size_t temp = (size_t(j) + size_t(i) * size_t(widthOut)) * size_t(components);
        for (int k = 0; k < components; ++k) result[temp + size_t(k)] = uint16_t((totals[k] + 0.5f) / area);
      }
    }
  }
  for (size_t i = 0; i < result.size(); ++i) out[i] = uint8_t(result[i] >> 8);
}

std::vector<uint8_t> halveImage(int components, int width, int height, const uint8_t* in) {
  const int newWidth = width > 1 ? width / 2 : 1;
  const int newHeight = height > 1 ? height / 2 : 1;
  std::vector<uint8_t> out(size_t(newWidth) * size_t(newHeight) * size_t(components));
  const size_t group = size_t(components);
  const size_t row = size_t(width) * group;
  if (width == 1 || height == 1) {
    // One row or one column: pairs along it.
    const size_t step = height == 1 ? group : row;
    const int count = height == 1 ? newWidth : newHeight;
    for (int i = 0; i < count; ++i)
      for (int k = 0; k < components; ++k) {
        const size_t s = size_t(i) * 2 * step + size_t(k);
        out[size_t(i) * group + size_t(k)] = uint8_t((in[s] + in[s + step]) / 2);
      }
    return out;
  }
  for (int i = 0; i < newHeight; ++i)
    for (int j = 0; j < newWidth; ++j)
      for (int k = 0; k < components; ++k) {
        const size_t t = size_t(i) * 2 * row + size_t(j) * 2 * group + size_t(k);
        out[(size_t(i) * size_t(newWidth) + size_t(j)) * group + size_t(k)] =
            uint8_t((in[t] + in[t + group] + in[t + row] + in[t + row + group] + 2) / 4);
      }
  return out;
}

}  // namespace fixedgl
