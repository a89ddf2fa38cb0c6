// glu_math.h - the arithmetic the layer does on the CPU as GL and GLU define
// it: 4 x 4 matrices (column-major, as GL stores them), the GLU camera
// matrices, and GLU's image scaling and mipmap halving of byte images.
// Not here: anything that calls GL.
// Depends on nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fixedgl {

using Matrix = float[16];  // column-major: element (row r, column c) at [c * 4 + r]

void identity(Matrix m);
// out = a * b in float, each element summed in GL's order; out may be a or b.
void multiply(Matrix out, const Matrix a, const Matrix b);
// The matrices glRotatef, glTranslatef, gluPerspective and gluLookAt
// multiply the current one by.
void rotation(Matrix m, double degrees, double x, double y, double z);
void translation(Matrix m, double x, double y, double z);
void perspective(Matrix m, double fovyDegrees, double aspect, double zNear, double zFar);
void lookAt(Matrix m, const double eye[3], const double centre[3], const double up[3]);
// m * (x, y, z, w).
void transform(const Matrix m, const float in[4], float out[4]);
// The upper 3 x 3 of m times v (directions: no translation).
void transformDirection(const Matrix m, const float in[3], float out[3]);
// The inverse transpose of m's upper 3 x 3 (normals' matrix), column-major
// 3 x 3; the identity for a singular m.
void normalMatrix(const Matrix m, float out[9]);

// Rows of an image as GL unpacks them (each row starting at a multiple of
// alignment bytes) copied without gaps.
std::vector<uint8_t> tightRows(const uint8_t* data, int width, int height, int components, int alignment);

// GLU's scaling of a byte image to another size (a box filter over each
// output pixel's area, in GLU's 16-bit intermediate), tightly packed in
// and out.
void scaleImage(int components, int widthIn, int heightIn, const uint8_t* in, int widthOut, int heightOut,
                uint8_t* out);

// GLU's next mipmap level of a byte image: 2 x 2 averages rounded, or
// pairs (rounded down) once one side is 1. The image is width x height,
// not both 1; the result is the halved sides (1 at least).
std::vector<uint8_t> halveImage(int components, int width, int height, const uint8_t* in);

}  // namespace fixedgl
