// picture.cpp - blankPicture, scaledDown, and RGB pictures through the PNG writer. The
// codec itself is picture_png.cpp (libpng) on Linux and picture_stb.cpp (the
// stb headers) on Windows.
#include "common/picture.h"

#include <algorithm>
#include <cmath>

namespace common {

// Fills and shrinks RGB pictures and passes them to the PNG writer. blankPicture answers a size
// that is not positive with an empty picture, and scaledDown builds its result on it and so gives
// the same answer. The writePng overloads wrap a Picture in a PngPixels through rgbPixels and
// leave the refusal of unusable input to the overloads that take pixels.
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

// Maps each output pixel back to a rectangle of the source and weights every source pixel by the
// area covered. From 5 columns to 2, sx is 2.5: output column 0 takes columns 0 and 1 whole and
// half of column 2.
Picture scaledDown(const Picture& picture, int width, int height) {
  Picture result = blankPicture(width, height, 0, 0, 0);
  // An empty source still yields a black picture of the requested size.
  if (result.rgb.empty() || picture.width <= 0 || picture.height <= 0) return result;
  const double sx = double(picture.width) / width;
  const double sy = double(picture.height) / height;
  for (int y = 0; y < height; ++y) {
    const double y0 = y * sy, y1 = (y + 1) * sy;
    for (int x = 0; x < width; ++x) {
      const double x0 = x * sx, x1 = (x + 1) * sx;
      double sum[3] = {0, 0, 0}, area = 0.0;
      // The cap keeps a product rounded slightly upwards from reaching past the last row.
      for (int iy = int(y0); iy < std::min(int(std::ceil(y1)), picture.height); ++iy) {
        const double wy = std::min(y1, iy + 1.0) - std::max(y0, double(iy));
        for (int ix = int(x0); ix < std::min(int(std::ceil(x1)), picture.width); ++ix) {
          const double w = wy * (std::min(x1, ix + 1.0) - std::max(x0, double(ix)));
          const uint8_t* p = picture.pixel(ix, iy);
          for (int c = 0; c < 3; ++c) sum[c] += w * p[c];
          area += w;
        }
      }
      uint8_t* out = result.pixel(x, y);
      // Dividing by the covered area gives the mean; adding 0.5 makes the cast round: 99.6 becomes
      // 100.
      for (int c = 0; c < 3; ++c) out[c] = uint8_t(std::clamp(sum[c] / area + 0.5, 0.0, 255.0));
    }
  }
  return result;
}

namespace {

// A picture whose bytes do not match its size gives null pixels, which the writer refuses.
// Otherwise the result points into the picture, which must outlive it.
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
