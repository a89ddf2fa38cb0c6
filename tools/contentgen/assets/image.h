// image.h - an RGB picture being painted, the noise the painters use, and
// saving it as a 24-bit Windows bitmap through SDL.
//
// Rows are stored top row first, as the picture is seen; SDL_SaveBMP writes
// them bottom-up as the format wants, so a card shows the picture upright
// (the texture's t = 0 is the bottom row). Colours are doubles 0 .. 1 while
// painting and clamped to bytes when stored.
// Not here: text (text.h) and what each texture shows (textures.cpp).
// Depends on SDL2 (surfaces and SDL_SaveBMP, no SDL_Init needed).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assets {

struct Colour {
  double r = 0.0;  // 0 .. 1
  double g = 0.0;
  double b = 0.0;
};

struct Image {
  int width = 0;              // pixels
  int height = 0;             // pixels
  std::vector<uint8_t> rgb;   // width * height * 3 bytes, R G B, top row first

  Image(int w, int h);
  Colour get(int x, int y) const;             // x, y inside the picture
  void set(int x, int y, Colour c);           // clamped to 0 .. 1
  void add(int x, int y, Colour c);           // adds, clamped
  // Calls paint(u, v) for every pixel centre, u and v in 0 .. 1, v = 0 at the
  // top row, and stores the colour.
  template <class Paint>
  void fill(Paint paint) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        set(x, y, paint((x + 0.5) / width, (y + 0.5) / height));
      }
    }
  }
  double meanBrightness() const;  // mean of all bytes, 0 .. 255
};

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
