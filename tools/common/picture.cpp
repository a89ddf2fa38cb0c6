// picture.cpp - blankPicture, and RGB pictures through the PNG writer. The
// codec itself is picture_png.cpp (libpng) on Linux and picture_stb.cpp (the
// stb headers) on Windows.
#include "common/picture.h"

namespace common {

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

PngPixels rgbPixels(const Picture& picture) {
  PngPixels pixels;
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.rgb.size() != size_t(picture.width) * size_t(picture.height) * 3)
    return pixels;
  pixels.width = picture.width;
  pixels.height = picture.height;
  pixels.pixels = picture.rgb.data();
  return pixels;
}

}  // namespace

bool writePng(const std::string& path, const Picture& picture, std::string& error) {
  return writePng(path, rgbPixels(picture), error);
}

bool writePng(std::FILE* file, const Picture& picture, std::string& error) {
  return writePng(file, rgbPixels(picture), error);
}

}  // namespace common
