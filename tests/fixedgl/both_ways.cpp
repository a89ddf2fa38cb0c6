// both_ways.cpp - drawing a scene through both kinds, and comparing.
// Needs: es2
#include "both_ways.h"

#include "support/gl_context.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace bothways {
namespace {

constexpr double Pi = 3.14159265358979323846;

// Runs at the start of each drawing, once the context is current. The state that glClear obeys
// (scissor, depth mask, clear values) is set before the clear at the end, because a leftover
// scissor box or a closed depth mask would keep part of the previous frame. It ends with the
// modelview selected and set to identity, so a scene can apply its own transforms at once.
void programState() {
  glViewport(0, 0, Width, Height);
  glDisable(GL_SCISSOR_TEST);
  glScissor(0, 0, Width, Height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // gluPerspective multiplies the current matrix, so the identity has to be loaded first. The near
  // plane is the float 0.1 widened to double, not the double 0.1.
  gluPerspective(65.0, double(Width) / double(Height), double(0.1f), 100.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  for (GLenum cap : {GL_LIGHTING, GL_FOG, GL_BLEND, GL_CULL_FACE, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T})
    glDisable(cap);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glCullFace(GL_BACK);
  glShadeModel(GL_SMOOTH);
  glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  glFogi(GL_FOG_MODE, GL_LINEAR);
  const float black[4] = {0, 0, 0, 1};
  glFogfv(GL_FOG_COLOR, black);
  glFogf(GL_FOG_START, -10.0f);
  glFogf(GL_FOG_END, 35.0f);
  for (int i = 0; i < 8; ++i) {
    const GLenum light = GLenum(GL_LIGHT0 + i);
    glDisable(light);
    const float none[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1}, position[4] = {0, 0, 1, 0},
                direction[3] = {0, 0, -1};
    glLightfv(light, GL_AMBIENT, none);
    glLightfv(light, GL_DIFFUSE, i == 0 ? white : none);
    glLightfv(light, GL_SPECULAR, i == 0 ? white : none);
    // GL transforms the position and the spot direction by the modelview at the time of the call,
    // so the identity loaded above is what keeps both in eye coordinates.
    glLightfv(light, GL_POSITION, position);
    glLightfv(light, GL_SPOT_DIRECTION, direction);
    glLightf(light, GL_SPOT_EXPONENT, 0.0f);
    glLightf(light, GL_SPOT_CUTOFF, 180.0f);
  }
  glColor4f(1, 1, 1, 1);
  glNormal3f(0, 0, 1);
  glTexCoord2f(0, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glClearColor(0, 0, 0, 0);
  glClearDepth(1.0);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

}  // namespace

std::string Comparison::describe() const {
  char text[160];
  std::snprintf(text, sizeof text, "PSNR %.2f dB, most %d levels, %ld pixels more than 8 off, %ld lit", psnr,
                most, overEight, litReference);
  return text;
}

// The empty frame returned on failure makes compare give its default result with a PSNR of 0, so a
// missing context cannot pass for a match.
Frame drawWith(fixedgl::Api api, const std::function<void()>& draw) {
  std::string error;
  if (!testsupport::useGlContext(api, error)) {
    ADD_FAILURE() << "no " << fixedgl::apiName(api) << " context: " << error;
    return {};
  }
  programState();
  draw();
  Frame frame;
  frame.rgb.resize(size_t(Width) * Height * 3);
  // Rows must follow each other without padding, because compare and pixel index the bytes that
  // way. At 800 pixels a row is 2400 bytes, already a multiple of 4, but alignment 1 keeps this
  // true for other widths.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, Width, Height, GL_RGB, GL_UNSIGNED_BYTE, frame.rgb.data());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  testsupport::ensureGlContext();  // back to GL 1.x for the other tests of the program
  return frame;
}

void writePpm(const Frame& frame, const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return;
  std::fprintf(file, "P6\n%d %d\n255\n", Width, Height);
  // PPM stores the top row first while the frame has the bottom row first, so the rows are written
  // from the last to the first.
  for (int y = Height - 1; y >= 0; --y)
    std::fwrite(&frame.rgb[size_t(y) * Width * 3], 1, size_t(Width) * 3, file);
  std::fclose(file);
}

Comparison compare(const Frame& reference, const Frame& layer) {
  // TALV_BOTHWAYS_DUMP=DIR keeps each compared pair, for a developer to look at.
  if (const char* dir = std::getenv("TALV_BOTHWAYS_DUMP")) {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::string safe;
    // Names of parameterised tests contain slashes, which would be taken for directories in the
    // path.
    for (char ch : name) safe += (ch == '/' ? '_' : ch);
    writePpm(reference, std::string(dir) + "/" + safe + "-gl1.ppm");
    writePpm(layer, std::string(dir) + "/" + safe + "-es2.ppm");
  }
  Comparison c;
  // Frames of different size, or empty ones, keep the defaults. This also keeps the mean below
  // from dividing by zero.
  if (reference.rgb.size() != layer.rgb.size() || reference.rgb.empty()) return c;
  double squares = 0.0;
  for (size_t p = 0; p < reference.rgb.size(); p += 3) {
    // Kept per pixel, so a pixel with three channels off still counts once in overEight. A
    // difference of exactly 8 does not count.
    bool over = false, lit = false;
    for (size_t k = 0; k < 3; ++k) {
      const int d = std::abs(int(reference.rgb[p + k]) - int(layer.rgb[p + k]));
      squares += double(d) * d;
      c.most = std::max(c.most, d);
      over = over || d > 8;
      lit = lit || reference.rgb[p + k] != 0;
    }
    c.overEight += over ? 1 : 0;
    c.litReference += lit ? 1 : 0;
  }
  const double mse = squares / double(reference.rgb.size());
  // Identical frames would divide by zero here, hence the fixed 99. If every channel is off by one
  // level, the mean square is 1 and the result about 48.1 dB; 40 dB corresponds to a mean square
  // of about 6.5.
  c.psnr = mse == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
  return c;
}

// The caller keeps x below Width and y below Height, as nothing is checked here. Pixel (2, 1)
// starts at byte (800 + 2) * 3 = 2406.
std::array<uint8_t, 3> pixel(const Frame& frame, int x, int y) {
  const size_t i = (size_t(y) * Width + size_t(x)) * 3;
  return {frame.rgb[i], frame.rgb[i + 1], frame.rgb[i + 2]};
}

// The new texture stays bound on return, and the caller owns the name.
GLuint makeTexture(const std::vector<uint8_t>& rgb, int width, int height) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  // The input rows are tightly packed, so a 3 pixel row is 9 bytes and not 12. The pack alignment
  // matters too, because gluScaleImage writes its output by it.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Rounds to a power of two: p becomes the largest one not above s, then doubles if s is at least
  // 1.5 times p. So 100 gives 64 and then 128, since 200 >= 192, while 5 stays at 4, since 10 <
  // 12.
  auto side = [](int s) {
    int p = 1;
    while (p <= s / 2) p *= 2;
    if (s * 2 >= p * 3) p *= 2;
    return p;
  };
  const int w = side(width), h = side(height);
  if (w == width && h == height) {
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  } else {
    std::vector<uint8_t> scaled(size_t(w) * size_t(h) * 3);
    gluScaleImage(GL_RGB, width, height, GL_UNSIGNED_BYTE, rgb.data(), w, h, GL_UNSIGNED_BYTE, scaled.data());
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, w, h, GL_RGB, GL_UNSIGNED_BYTE, scaled.data());
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  return name;
}

std::vector<uint8_t> testImage(int width, int height) {
  std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
      // The added 512 is a multiple of 8, so it does not move the second set of diagonals.
      const bool line = (x + y) % 8 == 0 || (x - y + 64 * 8) % 8 == 0;
      // The guard avoids dividing by zero for an image one pixel wide. Off the lines, red runs
      // from 40 to 240, green from 30 to 210 and blue from 200 down to just above 50, so the
      // values fit a byte.
      p[0] = uint8_t(line ? 250 : 40 + (x * 200) / (width > 1 ? width - 1 : 1));
      p[1] = uint8_t(line ? 240 : 30 + (y * 180) / (height > 1 ? height - 1 : 1));
      p[2] = uint8_t(line ? 60 : 200 - ((x + y) * 150) / (width + height));
    }
  return rgb;
}

// Column slices lies on column 0 again but has texture coordinate 1 instead of 0, so the texture
// does not run backwards across the seam. At each pole one triangle of every pair collapses to no
// area.
void drawSphere(float cx, float cy, float cz, float radius, int slices, int stacks) {
  auto vertex = [&](int i, int j) {
    const double theta = Pi * double(j) / double(stacks);  // from the top
    const double phi = 2.0 * Pi * double(i) / double(slices);
    const double nx = std::sin(theta) * std::cos(phi), ny = std::cos(theta),
                 nz = std::sin(theta) * std::sin(phi);
    glNormal3f(float(nx), float(ny), float(nz));
    glTexCoord2f(float(double(i) / slices), float(double(j) / stacks));
    glVertex3f(float(cx + radius * nx), float(cy + radius * ny), float(cz + radius * nz));
  };
  glBegin(GL_TRIANGLES);
  for (int j = 0; j < stacks; ++j)
    for (int i = 0; i < slices; ++i) {
      // Counter-clockwise seen from outside.
      vertex(i, j);
      vertex(i + 1, j + 1);
      vertex(i, j + 1);
      vertex(i, j);
      vertex(i + 1, j);
      vertex(i + 1, j + 1);
    }
  glEnd();
}

void drawGround(float height, float half, int cells, float repeat) {
  glBegin(GL_QUADS);
  glNormal3f(0, 1, 0);
  auto at = [&](int i, int j) {
    const double u = double(i) / cells, v = double(j) / cells;
    glTexCoord2f(float(u * repeat), float(v * repeat));
    // z falls as j grows, which makes the corner order below counter-clockwise seen from above,
    // matching the upward normal. With half 10 and 4 cells, i = 1 gives x = -5.
    glVertex3f(float(-half + u * 2.0 * half), height, float(half - v * 2.0 * half));
  };
  for (int j = 0; j < cells; ++j)
    for (int i = 0; i < cells; ++i) {
      at(i, j);
      at(i + 1, j);
      at(i + 1, j + 1);
      at(i, j + 1);
    }
  glEnd();
}

}  // namespace bothways
