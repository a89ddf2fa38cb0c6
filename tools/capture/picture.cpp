// picture.cpp - grabFrame and grabSurface: the GL draw buffer read upright.
#include "picture.h"

#include "platform/platform.h"

#include "fixedgl/gl.h"

#include <cstring>

namespace capture {

namespace {

Picture readRectangle(int x, int y, int width, int height) {
  Picture picture;
  if (!platform::glContextCurrent() || width <= 0 || height <= 0) return picture;
  picture.width = width;
  picture.height = height;
  const size_t row = size_t(picture.width) * 3;
  std::vector<uint8_t> bottomUp(row * size_t(picture.height));
  GLint alignment = 4;
  // The caller's alignment is read first and put back after the read, so the demo's own GL state
  // is left as it was.
  glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
  // The buffer has no room for padding: at width 5 a row is 15 bytes, but alignment 4 would make
  // GL step 16 and write past the end.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);  // rows of any width * 3 bytes, no padding
  glReadPixels(x, y, picture.width, picture.height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
  glPixelStorei(GL_PACK_ALIGNMENT, alignment);
  picture.rgb.resize(bottomUp.size());
  // Turns the rows over: at height 600, row 0 is copied from row 599. This y hides the parameter
  // of the same name.
  for (int y = 0; y < picture.height; ++y)
    std::memcpy(&picture.rgb[size_t(y) * row], &bottomUp[size_t(picture.height - 1 - y) * row], row);
  return picture;
}

}  // namespace

Picture grabFrame() {
  // Checked here as well as in readRectangle, because the viewport query below already needs a
  // context.
  if (!platform::glContextCurrent()) return Picture{};
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  return readRectangle(viewport[0], viewport[1], viewport[2], viewport[3]);
}

Picture grabSurface(int width, int height) { return readRectangle(0, 0, width, height); }

}  // namespace capture
