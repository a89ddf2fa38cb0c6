// palette.h - a picture reduced to at most 256 colours (median cut) and
// written as a palette PNG: a quarter of the size of the full-colour file
// for pictures such as the contact sheet, which is kept in the repository.
//
// Median cut over a histogram of 6 bits a channel: the box with the widest
// spread of pixels is split at its weighted median along that axis until
// there are enough boxes; each box's colour is the mean of its pixels. Every
// pixel then takes the nearest palette colour (squared RGB distance).
// Not here: full-colour pictures (picture.h).
// Depends on picture.h (the picture and the PNG writer).
#pragma once

#include "picture.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace capture {

constexpr int MaxPaletteColours = 256;

struct PalettePicture {
  int width = 0;                                // pixels
  int height = 0;                               // pixels
  std::vector<std::array<uint8_t, 3>> colours;  // 1 .. MaxPaletteColours entries, RGB
  std::vector<uint8_t> indices;                 // width * height, top row first
};

// The picture in at most maxColours (1 .. 256) colours.
PalettePicture reduceColours(const Picture& picture, int maxColours);

// Writes the reduced picture as an 8-bit palette PNG. False with a reason
// when the picture is empty or the file cannot be written.
bool writePalettePng(const std::string& path, const Picture& picture, std::string& error);

}  // namespace capture
