// icon.cpp - the icon painted from the sky disc and star textures, each
// pixel the mean of a grid of samples so the round edge is smooth, and the
// PNG output through the tools' one writer (common/picture.h).
#include "assets/icon.h"

#include "assets/image.h"
#include "assets/textures.h"
#include "common/picture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace assets {
namespace {

constexpr int MaxIconSize = 1024;    // px; the largest any theme asks for
constexpr int SkySource = 512;       // px, the sky disc painted once at this size
constexpr int StarSource = 256;      // px, the star likewise
constexpr int Samples = 4;           // per pixel in x and in y
constexpr double DiscRadius = 0.94;  // the disc's edge, share of the half-width
constexpr double RimWidth = 0.07;    // the frost rim inside the edge, same unit
constexpr double RimGain = 0.35;     // the rim's brightness over the sky
constexpr double StarSpan = 0.8;     // the star's picture across, share of the icon
constexpr Colour Frost = {0.62, 0.82, 1.0};

uint8_t toByte(double value) { return uint8_t(std::lround(std::clamp(value, 0.0, 1.0) * 255.0)); }

// The picture's colour nearest to (u, v), both 0 .. 1.
Colour sample(const Image& image, double u, double v) {
  const int x = std::clamp(int(u * image.width), 0, image.width - 1);
  const int y = std::clamp(int(v * image.height), 0, image.height - 1);
  return colourAt(image, x, y);
}

}  // namespace

bool paintIcon(int size, std::vector<uint8_t>& rgba, std::string& error) {
  if (size < 1 || size > MaxIconSize) {
    error = "icon size " + std::to_string(size) + " is outside 1 .. " + std::to_string(MaxIconSize);
    return false;
  }
  Image sky = blankImage(SkySource, SkySource), star = blankImage(StarSource, StarSource);
  if (!paintTexture(TexSkyDisc, sky, error) || !paintTexture(TexStar, star, error)) return false;

  rgba.assign(size_t(size) * size_t(size) * 4, 0);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      Colour sum;
      int inside = 0;
      for (int sy = 0; sy < Samples; ++sy) {
        for (int sx = 0; sx < Samples; ++sx) {
          const double u = (x + (sx + 0.5) / Samples) / size;
          const double v = (y + (sy + 0.5) / Samples) / size;
          const double out = std::hypot(u - 0.5, v - 0.5) * 2.0;  // 1 at the inscribed circle
          if (out > DiscRadius) continue;
          ++inside;
          Colour c = sample(sky, 0.5 + (u - 0.5) / DiscRadius, 0.5 + (v - 0.5) / DiscRadius);
          const double su = 0.5 + (u - 0.5) / StarSpan, sv = 0.5 + (v - 0.5) / StarSpan;
          if (su >= 0.0 && su < 1.0 && sv >= 0.0 && sv < 1.0) c = addColour(c, sample(star, su, sv));
          c = addColour(c, scaleColour(Frost, RimGain * smoothstep(DiscRadius - RimWidth, DiscRadius, out)));
          sum = addColour(sum, c);
        }
      }
      uint8_t* pixel = &rgba[(size_t(y) * size + x) * 4];
      if (inside == 0) continue;  // clear and black
      const Colour mean = scaleColour(sum, 1.0 / inside);
      pixel[0] = toByte(mean.r);
      pixel[1] = toByte(mean.g);
      pixel[2] = toByte(mean.b);
      pixel[3] = toByte(double(inside) / (Samples * Samples));
    }
  }
  return true;
}

bool writeIcons(const std::string& outDir, std::string& error) {
  if (outDir.empty()) {
    error = "no output folder given";
    return false;
  }
  for (int size : IconSizes) {
    std::vector<uint8_t> rgba;
    if (!paintIcon(size, rgba, error)) return false;
    const std::string edge = std::to_string(size);
    const std::filesystem::path folder =
        std::filesystem::path(outDir) / "hicolor" / (edge + "x" + edge) / "apps";
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    if (code || !std::filesystem::is_directory(folder)) {
      error = "cannot make the folder " + folder.string() +
              (code ? ": " + code.message() : std::string(": a file is in the way"));
      return false;
    }
    const std::string path = (folder / (std::string(IconName) + ".png")).string();
    common::PngPixels pixels;
    pixels.width = size;
    pixels.height = size;
    pixels.layout = common::PngLayout::Rgba;
    pixels.pixels = rgba.data();
    if (!common::writePng(path, pixels, error)) return false;
  }
  return true;
}

}  // namespace assets
