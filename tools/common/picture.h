// picture.h - the tools' RGB picture record and their one PNG writer and
// reader, for capture's frames and sheets, preview's saved frames and
// contentgen's icons.
//
// Pictures are stored top row first, as PNG and video encoders want them.
// The writer takes any of the layouts the tools write (RGB, RGBA, a palette
// of up to 256 colours) through libpng's simplified interface.
// Not here: reading pictures from GL (capture's picture.h), colour reduction
// (capture's palette.h), painting (contentgen's assets).
// Depends on libpng only: no GL, no SDL, none of the program's libraries.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace common {

struct Picture {
  int width = 0;             // pixels
  int height = 0;            // pixels
  std::vector<uint8_t> rgb;  // width * height * 3 bytes, R G B, top row first

  uint8_t* pixel(int x, int y) { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
  const uint8_t* pixel(int x, int y) const { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
};

// A picture of width x height filled with one colour; empty for a size that
// is not positive.
Picture blankPicture(int width, int height, uint8_t r, uint8_t g, uint8_t b);

// `picture` scaled to width x height, each output pixel the mean of the
// source pixels it covers (fractional edges weighted).
Picture scaledDown(const Picture& picture, int width, int height);

// What a PNG is written from: rows top first with no gap bytes.
enum class PngLayout {
  Rgb,      // 3 bytes a pixel
  Rgba,     // 4 bytes a pixel, alpha not premultiplied
  Palette,  // 1 byte a pixel, an index into `palette`
};

constexpr int MaxPngPaletteSize = 256;

struct PngPixels {
  int width = 0;   // pixels, above 0
  int height = 0;  // pixels, above 0
  PngLayout layout = PngLayout::Rgb;
  const uint8_t* pixels = nullptr;   // width * height pixels of the layout
  const uint8_t* palette = nullptr;  // Palette only: paletteSize R G B triples
  int paletteSize = 0;               // Palette only: 1 .. MaxPngPaletteSize
};

// Writes an 8-bit PNG to a new or emptied file at path. False with a reason
// ("cannot write <path>: ...") when the file cannot be written; a file left
// unfinished is removed.
bool writePng(const std::string& path, const PngPixels& pixels, std::string& error);
// The same to an open file, which stays open; the reason is libpng's alone.
bool writePng(std::FILE* file, const PngPixels& pixels, std::string& error);

// An RGB picture as above. False ("no picture to write to <path>") for an
// empty picture or one whose bytes do not match its size.
bool writePng(const std::string& path, const Picture& picture, std::string& error);
bool writePng(std::FILE* file, const Picture& picture, std::string& error);

// Reads any PNG as 8-bit RGB (alpha dropped over black). False with a reason
// when the file is missing or not a PNG.
bool readPng(const std::string& path, Picture& picture, std::string& error);

}  // namespace common
