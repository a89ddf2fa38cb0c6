// image.h - an RGB picture being painted, the noise the painters use, and
// saving it as a 24-bit Windows bitmap through SDL.
//
// Rows are stored top row first, as the picture is seen; SDL_SaveBMP writes
// them bottom-up as the format wants, so a card shows the picture upright
// (the texture's t = 0 is the bottom row). Colours are doubles 0 .. 1 while
// painting and clamped to bytes when stored.
// Not here: text (text.h) and what each texture shows (textures.cpp).
// Depends on common/picture.h and SDL2 (surfaces and SDL_SaveBMP, no SDL_Init
// needed).
#pragma once

#include "common/picture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace assets {

struct Colour {
  double r = 0.0;  // 0 .. 1
  double g = 0.0;
  double b = 0.0;
};

// The picture being painted is the tools' picture record (common/picture.h).
using Image = common::Picture;

// A black picture of w x h pixels.
Image blankImage(int w, int h);
// Colour of a pixel; x, y inside the picture.
Colour colourAt(const Image& image, int x, int y);
// Stores a colour, clamped to 0 .. 1; x, y inside the picture.
void setColour(Image& image, int x, int y, Colour c);
// Adds to what is there, clamped; x, y inside the picture.
void addToPixel(Image& image, int x, int y, Colour c);
// Calls paint(u, v) for every pixel centre, u and v in 0 .. 1, v = 0 at the
// top row, and stores the colour.
template <class Paint>
void fillImage(Image& image, Paint paint) {
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      setColour(image, x, y, paint((x + 0.5) / image.width, (y + 0.5) / image.height));
    }
  }
}

// Writes the picture as a 24-bit BMP. False, with a reason, on failure.
bool saveBmp(const Image& image, const std::string& path, std::string& error);

// Smooth value noise in about -1 .. 1 that repeats every `period` units in x
// and y (period >= 1), so textures tile without a seam.
double tiledNoise(double x, double y, int period, uint32_t seed);
// Sum of `octaves` layers of tiledNoise, each twice the frequency and half
// the amplitude of the last; about -1 .. 1.
double tiledFractal(double x, double y, int period, int octaves, uint32_t seed);

double smoothstep(double edge0, double edge1, double x);
Colour mix(Colour a, Colour b, double t);
Colour scaleColour(Colour c, double k);
Colour addColour(Colour a, Colour b);

}  // namespace assets
