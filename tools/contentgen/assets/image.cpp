// image.cpp - picture storage, noise and BMP output.
#include "assets/image.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace assets {
namespace {

// Clamping comes before rounding, so a sum over 1 saturates at 255 instead of wrapping round in
// the byte; 0.5 becomes 128.
uint8_t toByte(double value) { return uint8_t(std::lround(std::clamp(value, 0.0, 1.0) * 255.0)); }

// A hash of a lattice point to -1 .. 1.
double lattice(int x, int y, uint32_t seed) {
  // Unsigned arithmetic wraps by definition, so negative coordinates hash without overflow trouble
  // and a given point and seed give the same value each time.
  uint32_t h = uint32_t(x) * 0x8DA6B343u ^ uint32_t(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  // h spans 0 to 4294967295, so the quotient spans 0 to 2 before the shift.
  return double(h) / 2147483647.5 - 1.0;
}

// % keeps the sign of the value, so a negative remainder is lifted back into range: with period 8,
// -1 gives 7.
int wrap(int value, int period) {
  const int m = value % period;
  return m < 0 ? m + period : m;
}

struct SurfaceFree {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

}  // namespace

Image blankImage(int w, int h) { return common::blankPicture(w, h, 0, 0, 0); }

Colour colourAt(const Image& image, int x, int y) {
  const uint8_t* at = image.pixel(x, y);
  return {at[0] / 255.0, at[1] / 255.0, at[2] / 255.0};
}

void setColour(Image& image, int x, int y, Colour c) {
  uint8_t* at = image.pixel(x, y);
  at[0] = toByte(c.r);
  at[1] = toByte(c.g);
  at[2] = toByte(c.b);
}

// The sum goes through bytes each time, so repeated adds round at each step and stay at 255 once
// they reach it.
void addToPixel(Image& image, int x, int y, Colour c) {
  setColour(image, x, y, addColour(colourAt(image, x, y), c));
}

bool saveBmp(const Image& image, const std::string& path, std::string& error) {
  std::unique_ptr<SDL_Surface, SurfaceFree> surface(
      SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 24, SDL_PIXELFORMAT_RGB24));
  if (!surface) {
    error = std::string("cannot make a picture for ") + path + ": " + SDL_GetError();
    return false;
  }
  const auto* source = image.rgb.data();
  auto* pixels = static_cast<uint8_t*>(surface->pixels);
  const size_t rowBytes = size_t(image.width) * 3;
  for (int y = 0; y < image.height; ++y) {
    // Copied row by row because the surface may pad its rows: 5 pixels take 15 bytes, but the
    // pitch can be 16.
    std::copy_n(source + size_t(y) * rowBytes, rowBytes, pixels + size_t(y) * surface->pitch);
  }
  if (SDL_SaveBMP(surface.get(), path.c_str()) != 0) {
    error = "cannot write " + path + ": " + SDL_GetError();
    return false;
  }
  return true;
}

double tiledNoise(double x, double y, int period, uint32_t seed) {
  const double fx = std::floor(x), fy = std::floor(y);
  const int x0 = int(fx), y0 = int(fy);
  const double tx = x - fx, ty = y - fy;
  // These weights have zero slope at 0 and 1, so neighbouring cells meet without a crease.
  const double sx = tx * tx * (3.0 - 2.0 * tx), sy = ty * ty * (3.0 - 2.0 * ty);
  // Both corners are wrapped, the second after its + 1: with period 8, x = 7.5 blends columns 7
  // and 0, which closes the seam.
  const int ax = wrap(x0, period), bx = wrap(x0 + 1, period);
  const int ay = wrap(y0, period), by = wrap(y0 + 1, period);
  const double top = lattice(ax, ay, seed) + (lattice(bx, ay, seed) - lattice(ax, ay, seed)) * sx;
  const double bottom = lattice(ax, by, seed) + (lattice(bx, by, seed) - lattice(ax, by, seed)) * sx;
  return top + (bottom - top) * sy;
}

double tiledFractal(double x, double y, int period, int octaves, uint32_t seed) {
  double sum = 0.0, amplitude = 0.5, norm = 0.0;
  for (int i = 0; i < octaves; ++i) {
    sum += amplitude * tiledNoise(x, y, period, seed + uint32_t(i) * 101u);
    norm += amplitude;
    x *= 2.0;
    y *= 2.0;
    // The period doubles along with the coordinates, so each layer still repeats over the caller's
    // original distance.
    period *= 2;
    amplitude *= 0.5;
  }
  // Dividing by the summed amplitudes (0.9375 for four octaves) keeps the range of a single layer;
  // octaves must be at least 1, or this is 0 / 0.
  return sum / norm;
}

double smoothstep(double edge0, double edge1, double x) {
  // The edges must differ, since their distance is the divisor.
  const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

// t is not clamped, so values outside 0 .. 1 run past a or b.
Colour mix(Colour a, Colour b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Colour scaleColour(Colour c, double k) { return {c.r * k, c.g * k, c.b * k}; }
Colour addColour(Colour a, Colour b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }

}  // namespace assets
