// picture_png.cpp - the PNG writer and reader through libpng's simplified
// interface.
#include "common/picture.h"

#include <png.h>

#include <cstring>

namespace common {

namespace {

// The libpng description of the pixels; false when they describe nothing
// that can be written.
bool describe(const PngPixels& pixels, png_image& image) {
  // libpng expects a cleared control structure with only the needed fields set, so this precedes
  // everything else.
  std::memset(&image, 0, sizeof image);
  if (pixels.width <= 0 || pixels.height <= 0 || !pixels.pixels) return false;
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(pixels.width);
  image.height = png_uint_32(pixels.height);
  switch (pixels.layout) {
    case PngLayout::Rgb: image.format = PNG_FORMAT_RGB; break;
    case PngLayout::Rgba: image.format = PNG_FORMAT_RGBA; break;
    case PngLayout::Palette:
      // Checked here because the count goes to libpng as the number of colour map entries; the
      // colours themselves travel separately, through paletteOf.
      if (!pixels.palette || pixels.paletteSize < 1 || pixels.paletteSize > MaxPngPaletteSize) return false;
      image.format = PNG_FORMAT_RGB_COLORMAP;
      image.colormap_entries = png_uint_32(pixels.paletteSize);
      break;
  }
  return true;
}

// Null tells libpng there is no colour map, so a palette pointer set along with Rgb or Rgba has no
// effect.
const void* paletteOf(const PngPixels& pixels) {
  return pixels.layout == PngLayout::Palette ? pixels.palette : nullptr;
}

}  // namespace

bool writePng(const std::string& path, const PngPixels& pixels, std::string& error) {
  png_image image;
  if (!describe(pixels, image)) {
    error = "no picture to write to " + path;
    return false;
  }
  // The first 0 says the samples need no conversion to 8 bits; the second is the row stride, where
  // 0 means rows without gaps.
  if (!png_image_write_to_file(&image, path.c_str(), 0, pixels.pixels, 0, paletteOf(pixels))) {
    error = "cannot write " + path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

bool writePng(std::FILE* file, const PngPixels& pixels, std::string& error) {
  png_image image;
  // The null test comes first, so image is filled only when there is a file to write to.
  if (!file || !describe(pixels, image)) {
    error = "no picture to write";
    return false;
  }
  if (!png_image_write_to_stdio(&image, file, 0, pixels.pixels, 0, paletteOf(pixels))) {
    error = image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

// Works in two steps: the first call reads the header and fills in the size, the second decodes
// into a buffer sized from it.
bool readPng(const std::string& path, Picture& picture, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    error = "cannot read " + path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  // Has to be set between the two calls: it selects the conversion and also enters PNG_IMAGE_SIZE,
  // so a 4 x 2 picture takes 24 bytes whatever the file's own layout.
  image.format = PNG_FORMAT_RGB;
  Picture read;
  read.width = int(image.width);
  read.height = int(image.height);
  read.rgb.resize(PNG_IMAGE_SIZE(image));
  // Transparent pixels are blended onto this colour; with a null background libpng would blend
  // them onto what the buffer already holds.
  png_color black{0, 0, 0};
  if (!png_image_finish_read(&image, &black, read.rgb.data(), 0, nullptr)) {
    error = "cannot read " + path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  // Moved only after decoding succeeded, so a failed read leaves the caller's picture unchanged.
  picture = std::move(read);
  return true;
}

}  // namespace common
