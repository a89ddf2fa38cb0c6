// picture.h - an RGB picture, read from the GL draw buffer or a PNG file and
// written to a PNG file.
//
// Pictures are stored top row first (as PNG and video encoders want them);
// GL's rows come bottom first and are flipped on reading.
// Not here: scaling and composing pictures (sheet.h).
// Depends on GL and libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace capture {

struct Picture {
  int width = 0;             // pixels
  int height = 0;            // pixels
  std::vector<uint8_t> rgb;  // width * height * 3 bytes, R G B, top row first

  uint8_t* pixel(int x, int y) { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
  const uint8_t* pixel(int x, int y) const {
    return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
  }
};

// A picture of width x height filled with one colour.
Picture blankPicture(int width, int height, uint8_t r, uint8_t g, uint8_t b);

// The current viewport of the GL draw buffer (the 4:3 picture), upright.
// Empty when no GL context is current.
Picture grabFrame();

// The whole width x height of the draw buffer from its lower left corner,
// bars beside the picture included, upright. Empty when no GL context is
// current or the size is not positive.
Picture grabSurface(int width, int height);

// Writes an 8-bit RGB PNG. False with a reason when the file cannot be written.
bool writePng(const std::string& path, const Picture& picture, std::string& error);

// Reads any PNG as 8-bit RGB (alpha dropped over black). False with a reason
// when the file is missing or not a PNG.
bool readPng(const std::string& path, Picture& picture, std::string& error);

}  // namespace capture
