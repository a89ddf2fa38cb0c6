// picture.cpp - blankPicture, grabFrame, writePng, readPng.
#include "picture.h"

#include "platform/platform.h"

#include <GL/gl.h>
#include <png.h>

#include <cstring>

namespace capture {

Picture blankPicture(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  Picture picture;
  if (width <= 0 || height <= 0) return picture;
  picture.width = width;
  picture.height = height;
  picture.rgb.resize(size_t(width) * size_t(height) * 3);
  for (size_t i = 0; i < picture.rgb.size(); i += 3) {
    picture.rgb[i] = r;
    picture.rgb[i + 1] = g;
    picture.rgb[i + 2] = b;
  }
  return picture;
}

namespace {

Picture readRectangle(int x, int y, int width, int height) {
  Picture picture;
  if (!platform::glContextCurrent() || width <= 0 || height <= 0) return picture;
  picture.width = width;
  picture.height = height;
  const size_t row = size_t(picture.width) * 3;
  std::vector<uint8_t> bottomUp(row * size_t(picture.height));
  GLint alignment = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);  // rows of any width * 3 bytes, no padding
  glReadPixels(x, y, picture.width, picture.height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
  glPixelStorei(GL_PACK_ALIGNMENT, alignment);
  picture.rgb.resize(bottomUp.size());
  for (int y = 0; y < picture.height; ++y)
    std::memcpy(&picture.rgb[size_t(y) * row],
                &bottomUp[size_t(picture.height - 1 - y) * row], row);
  return picture;
}

}  // namespace

Picture grabFrame() {
  if (!platform::glContextCurrent()) return Picture{};
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  return readRectangle(viewport[0], viewport[1], viewport[2], viewport[3]);
}

Picture grabSurface(int width, int height) { return readRectangle(0, 0, width, height); }

bool writePng(const std::string& path, const Picture& picture, std::string& error) {
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.rgb.size() != size_t(picture.width) * size_t(picture.height) * 3) {
    error = "no picture to write to " + path;
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(picture.width);
  image.height = png_uint_32(picture.height);
  image.format = PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&image, path.c_str(), 0, picture.rgb.data(), 0, nullptr)) {
    error = "cannot write " + path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

bool readPng(const std::string& path, Picture& picture, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    error = "cannot read " + path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  Picture read;
  read.width = int(image.width);
  read.height = int(image.height);
  read.rgb.resize(PNG_IMAGE_SIZE(image));
  png_color black{0, 0, 0};
  if (!png_image_finish_read(&image, &black, read.rgb.data(), 0, nullptr)) {
    error = "cannot read " + path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  picture = std::move(read);
  return true;
}

}  // namespace capture
