// text.h - lines of text rendered into coverage masks through the tools' font
// wrapper (common/font.h), and the mask operations the cards use (blur for
// glows, additive stamping).
//
// A mask is one line of text: coverage 0 .. 1 per pixel, top row first, as
// wide as the pen travelled and as high as the font's ascender to
// descender. `squeeze` narrows the glyphs horizontally (1 = as designed):
// cards stretch their square textures to the 4:3 view, so their text is
// drawn narrower to look right on screen. Characters the font lacks are
// skipped.
// Not here: where text goes on which card (textures.cpp).
// Depends on common/font.h and assets/image.h.
#pragma once

#include "assets/image.h"
#include "common/font.h"

#include <string>
#include <vector>

namespace assets {

using common::FontDirectory;  // Debian's DejaVu fonts (package fonts-dejavu-core)

struct Mask {
  int width = 0;             // pixels
  int height = 0;            // pixels
  std::vector<float> alpha;  // width * height coverage values 0 .. 1, top row first

  float at(int x, int y) const { return alpha[size_t(y) * size_t(width) + size_t(x)]; }
};

// Renders `text` (ASCII) in the font file at `pixelSize` pixels per em,
// with `spacing` extra pixels after every character. False, with a reason,
// when the font cannot be loaded.
bool renderText(const std::string& fontFile, const std::string& text, int pixelSize, double squeeze,
                int spacing, Mask& mask, std::string& error);

// A soft copy of the mask, grown by 3 * radius pixels on every side (three
// box-blur passes, close to a Gaussian).
Mask blurredMask(const Mask& mask, int radius);

// Adds colour * coverage * gain to the image with the mask's top-left
// corner at (left, top); parts outside the image are cut off.
void stampMask(Image& image, const Mask& mask, int left, int top, Colour colour, double gain);

}  // namespace assets
