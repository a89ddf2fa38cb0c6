// textures.cpp - the painters of every texture and the texture list.
#include "assets/textures.h"

#include "assets/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>

namespace assets {
namespace {

constexpr double Pi = std::numbers::pi;

const std::string BoldFont = std::string(FontDirectory) + "DejaVuSans-Bold.ttf";
const std::string LightFont = std::string(FontDirectory) + "DejaVuSans-ExtraLight.ttf";

// Cards are square textures stretched to the 4:3 view: text is drawn this
// much narrower so it looks as designed on screen.
constexpr double CardSqueeze = 0.75;

// ---- Sprites --------------------------------------------------------------

// A soft round dot, black at the square's edges so quads leave no border.
Colour dotPixel(double u, double v) {
  const double r = std::hypot(u - 0.5, v - 0.5) * 2.0;  // 1 at the inscribed circle
  const double halo = std::pow(std::max(0.0, 1.0 - r), 2.0);
  const double core = std::exp(-r * r * 18.0);
  const double k = 0.75 * halo + 0.35 * core;
  return {k * 1.0, k * 0.95, k * 0.85};
}

Colour starPixel(double u, double v) {
  const double dx = std::abs(u - 0.5) * 2.0, dy = std::abs(v - 0.5) * 2.0;
  const double r = std::hypot(dx, dy);
  const double rays = std::exp(-dx * 40.0) * (1.0 - dy) + std::exp(-dy * 40.0) * (1.0 - dx);
  const double glow = std::pow(std::max(0.0, 1.0 - r), 3.0);
  const double edge = 1.0 - smoothstep(0.8, 1.0, std::max(dx, dy));
  const double k = (0.8 * rays + 0.8 * glow) * edge;
  return {k * 0.8, k * 0.9, k * 1.0};
}

// ---- Sphere maps ----------------------------------------------------------

struct Sky {
  Colour zenith, horizon, ground, sun;
  double sunX, sunY, sunZ;  // unit direction of the brightest light
};

// The colour a mirror sphere shows at (u, v): the reflection of the view
// ray (0, 0, -1) on the sphere's normal there, looked up in a simple sky.
// Beyond the sphere's rim the rim's colour continues, so silhouettes that
// sample there stay clean.
Colour sphereMapPixel(double u, double v, const Sky& sky) {
  double x = u * 2.0 - 1.0, y = (1.0 - v) * 2.0 - 1.0;  // picture top is +y
  const double rr = x * x + y * y;
  if (rr > 0.995) {
    const double k = std::sqrt(0.995 / rr);
    x *= k;
    y *= k;
  }
  const double z = std::sqrt(std::max(0.0, 1.0 - x * x - y * y));
  // Reflect the eye ray d = (0, 0, -1): r = d - 2 (d . n) n.
  const double rx = 2.0 * z * x, ry = 2.0 * z * y, rz = 2.0 * z * z - 1.0;
  Colour c;
  if (ry >= 0.0) {
    c = mix(sky.horizon, sky.zenith, std::pow(ry, 0.6));
  } else {
    c = mix(sky.horizon, sky.ground, std::pow(-ry, 0.35));
  }
  const double band = std::exp(-ry * ry * 400.0);  // bright horizon line
  c = addColour(c, scaleColour(sky.horizon, 0.5 * band));
  const double facing = rx * sky.sunX + ry * sky.sunY + rz * sky.sunZ;
  c = addColour(c, scaleColour(sky.sun, std::pow(std::max(0.0, facing), 60.0)));
  const double streak = 0.08 * tiledFractal(std::atan2(rz, rx) * 4.0 / Pi + 8.0, ry * 4.0 + 8.0, 16, 3, 7u);
  return addColour(c, {streak, streak, streak});
}

const Sky ChromeSky{{0.35, 0.45, 0.75}, {0.9, 0.95, 1.0}, {0.12, 0.1, 0.12}, {1.0, 1.0, 1.0},
                    0.5, 0.7, 0.5};
const Sky GoldSky{{0.55, 0.3, 0.1}, {1.0, 0.85, 0.45}, {0.15, 0.06, 0.02}, {1.0, 0.95, 0.8},
                  -0.4, 0.6, 0.7};

// ---- Tiling surfaces ------------------------------------------------------

Colour rockPixel(double u, double v) {
  const double n = tiledFractal(u * 8.0, v * 8.0, 8, 5, 11u);
  const double fine = tiledFractal(u * 32.0, v * 32.0, 32, 2, 12u);
  const Colour rock = mix({0.36, 0.38, 0.45}, {0.56, 0.55, 0.58}, 0.5 + 0.5 * fine);
  const Colour snow = mix({0.75, 0.82, 0.92}, {0.95, 0.97, 1.0}, 0.5 + 0.5 * fine);
  return mix(rock, snow, smoothstep(-0.05, 0.2, n));
}

Colour panelPixel(double u, double v) {
  constexpr int Cells = 4;
  const double cx = u * Cells, cy = v * Cells;
  const int ix = int(cx), iy = int(cy);
  const double fx = cx - ix, fy = cy - iy;
  const double edge = std::min(std::min(fx, 1.0 - fx), std::min(fy, 1.0 - fy));
  const double groove = smoothstep(0.0, 0.04, edge);
  const double bevel = (fx < 0.06 || fy < 0.06) ? 0.12 : 0.0;  // lit upper-left rims
  const double tint = 0.5 + 0.5 * tiledNoise(ix * 1.0 + 0.5, iy * 1.0 + 0.5, Cells, 21u);
  const double grain = 0.06 * tiledFractal(u * 32.0, v * 4.0, 32, 3, 22u);
  Colour c = mix({0.5, 0.53, 0.6}, {0.72, 0.74, 0.78}, tint);
  c = scaleColour(addColour(c, {bevel + grain, bevel + grain, bevel + grain}), groove);
  // A small light in some panels.
  if ((ix * 7 + iy * 3) % 5 == 0) {
    const double lamp = std::exp(-(std::pow(fx - 0.8, 2) + std::pow(fy - 0.8, 2)) * 900.0);
    c = addColour(c, scaleColour({0.4, 0.9, 1.0}, lamp));
  }
  return c;
}

Colour marblePixel(double u, double v) {
  const double turbulence = tiledFractal(u * 4.0, v * 4.0, 4, 5, 31u);
  const double veins = std::abs(std::sin((u * 3.0 + v * 2.0) * 2.0 * Pi + turbulence * 6.0));
  const double vein = std::pow(1.0 - veins, 8.0);
  const Colour stone = mix({0.82, 0.8, 0.78}, {0.95, 0.94, 0.92}, 0.5 + 0.5 * turbulence);
  return mix(stone, {0.3, 0.35, 0.45}, vein * 0.8);
}

// Around a disc u runs round (tiling), v runs out to the rim, where the
// stone fades into the dark.
Colour wellFloorPixel(double u, double v) {
  const double radius = 1.0 - v;  // the picture's top row is the rim
  const double grain = tiledFractal(u * 16.0, radius * 8.0, 16, 4, 51u);
  const double rings = 0.5 + 0.5 * std::cos(radius * 2.0 * Pi * 6.0 + grain * 2.0);
  const Colour stone = mix({0.25, 0.27, 0.33}, {0.5, 0.52, 0.58}, 0.5 + 0.5 * grain);
  const Colour c = mix(stone, {0.7, 0.6, 0.4}, 0.35 * std::pow(rings, 6.0));
  return scaleColour(c, 1.0 - smoothstep(0.45, 1.0, radius));
}

Colour glowGridPixel(double u, double v) {
  constexpr int Cells = 4;
  const double fx = u * Cells - std::floor(u * Cells), fy = v * Cells - std::floor(v * Cells);
  const double dx = std::min(fx, 1.0 - fx), dy = std::min(fy, 1.0 - fy);
  const double line = std::exp(-dx * 24.0) + std::exp(-dy * 24.0);
  // A faint glow between the lines, so the cavern's floor and ceiling read
  // as surfaces under the fog and not only as lines on black.
  const double k = std::min(1.0, line + 0.14) * 0.9;
  return {k * 0.3, k * 0.8, k * 1.0};
}

// ---- Cards ----------------------------------------------------------------

Colour fadePixel(double u, double v) {
  const double r = std::hypot(u - 0.5, v - 0.5) * 2.0;
  const double k = 0.45 + 0.4 * std::max(0.0, 1.0 - r * r);
  return {k * 0.85, k * 0.9, k * 1.0};
}

Colour backgroundPixel(double u, double v) {
  const double height = 1.0 - v;  // 0 at the bottom
  Colour c = mix({0.05, 0.08, 0.2}, {0.0, 0.0, 0.03}, smoothstep(0.0, 0.9, height));
  const double cloud = tiledFractal(u * 4.0, v * 4.0, 4, 6, 41u);
  const double veil = tiledFractal(u * 3.0 + 0.3, v * 6.0, 3, 5, 42u);
  c = addColour(c, scaleColour({0.45, 0.15, 0.5}, smoothstep(0.0, 0.6, cloud) * 0.7));
  c = addColour(c, scaleColour({0.1, 0.5, 0.55}, smoothstep(0.1, 0.7, veil) * 0.6));
  // Aurora curtain across the lower half.
  const double curtain = std::exp(-std::pow((height - 0.35 - 0.08 * std::sin(u * 2.0 * Pi * 2.0 + veil * 3.0)) * 9.0, 2.0));
  c = addColour(c, scaleColour({0.2, 0.9, 0.5}, curtain * 0.45 * (0.6 + 0.4 * cloud)));
  // Stars: sparse bright pixels from a hash of the cell.
  const double sx = u * 180.0, sy = v * 180.0;
  const double star = tiledNoise(sx, sy, 180, 43u);
  c = addColour(c, scaleColour({1.0, 1.0, 1.0}, smoothstep(0.82, 0.98, star)));
  return c;
}

// A thin horizontal or vertical bar, added to the picture.
void addBar(Image& image, double u0, double v0, double u1, double v1, Colour colour) {
  const int x0 = int(u0 * image.width), x1 = std::max(x0 + 1, int(u1 * image.width));
  const int y0 = int(v0 * image.height), y1 = std::max(y0 + 1, int(v1 * image.height));
  for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y) {
    for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) image.add(x, y, colour);
  }
}

// Four L-shaped corner marks of the rectangle (u0, v0) - (u1, v1).
void addBrackets(Image& image, double u0, double v0, double u1, double v1, double arm,
                 double thick, Colour colour) {
  const double armV = arm / CardSqueeze * (3.0 / 4.0);  // equal length on screen
  const double thickU = thick * CardSqueeze * (4.0 / 3.0);
  for (double u : {u0, u1}) {
    for (double v : {v0, v1}) {
      const double du = u == u0 ? arm : -arm, dv = v == v0 ? armV : -armV;
      addBar(image, std::min(u, u + du), v == v0 ? v : v - thick, std::max(u, u + du),
             v == v0 ? v + thick : v, colour);
      addBar(image, u == u0 ? u : u - thickU, std::min(v, v + dv), u == u0 ? u + thickU : u,
             std::max(v, v + dv), colour);
    }
  }
}

// One line of text centred at (centreU, centreV), at most maxWidth of the
// picture wide (the size shrinks to fit), with a soft glow under it.
bool addTextLine(Image& image, const std::string& font, const std::string& text,
                 double centreU, double centreV, double height, double maxWidth, int spacing,
                 Colour colour, Colour glow, double glowGain, std::string& error) {
  int pixels = std::max(4, int(height * image.height));
  Mask mask;
  if (!renderText(font, text, pixels, CardSqueeze, spacing, mask, error)) return false;
  const int limit = int(maxWidth * image.width);
  if (mask.width > limit) {
    pixels = std::max(4, pixels * limit / mask.width);
    if (!renderText(font, text, pixels, CardSqueeze, spacing, mask, error)) return false;
  }
  const int left = int(centreU * image.width) - mask.width / 2;
  const int top = int(centreV * image.height) - mask.height / 2;
  if (glowGain > 0.0) {
    const int radius = std::max(1, pixels / 10);
    stampMask(image, blurredMask(mask, radius), left - 3 * radius, top - 3 * radius, glow,
              glowGain);
  }
  stampMask(image, mask, left, top, colour, 1.0);
  return true;
}

// A horizontal line that fades out towards both ends.
void addFadingRule(Image& image, double centreV, double halfWidth, double thick, Colour colour) {
  const int y0 = int((centreV - thick / 2) * image.height);
  const int y1 = std::max(y0 + 1, int((centreV + thick / 2) * image.height));
  for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y) {
    for (int x = 0; x < image.width; ++x) {
      const double d = std::abs((x + 0.5) / image.width - 0.5) / halfWidth;
      if (d < 1.0) image.add(x, y, scaleColour(colour, 1.0 - d * d));
    }
  }
}

const Colour Ice{0.85, 0.95, 1.0};
const Colour Blue{0.15, 0.4, 1.0};
const Colour Teal{0.2, 0.6, 0.65};

bool paintTitle(Image& image, std::string& error) {
  // Inside the part a card at depth -20 shows.
  const double width = CardVisibleAt20 * 0.85;
  if (!addTextLine(image, BoldFont, "quorvane :: talvenhold", 0.5, 0.47, 0.075, width, 2, Ice,
                   Blue, 1.6, error)) {
    return false;
  }
  addFadingRule(image, 0.53, width * 0.5, 0.003, scaleColour(Teal, 0.9));
  return addTextLine(image, LightFont, "a realtime journey", 0.5, 0.575, 0.03, width * 0.5, 3,
                     scaleColour(Ice, 0.7), Blue, 0.0, error);
}

bool paintLandscapeCard(Image& image, std::string& error) {
  const Colour line = scaleColour(Teal, 0.55);
  addBar(image, 0.06, 0.1, 0.94, 0.103, line);
  addBar(image, 0.06, 0.897, 0.94, 0.9, line);
  return addTextLine(image, LightFont, "talvenhold", 0.85, 0.87, 0.03, 0.2, 4,
                     scaleColour(Ice, 0.6), Blue, 0.0, error);
}

bool paintFrontCard(Image& image, std::string& error) {
  addBrackets(image, 0.06, 0.07, 0.94, 0.93, 0.08, 0.004, scaleColour(Teal, 0.8));
  if (!addTextLine(image, LightFont, "quorvane", 0.16, 0.11, 0.03, 0.2, 4, scaleColour(Ice, 0.6),
                   Blue, 0.0, error)) {
    return false;
  }
  return addTextLine(image, LightFont, "into the vortex", 0.8, 0.89, 0.03, 0.25, 3,
                     scaleColour(Ice, 0.6), Blue, 0.0, error);
}

bool paintFrameCard(Image& image, std::string& error) {
  // Brackets just inside what a card at depth -20 shows.
  const double lo = 0.5 - CardVisibleAt20 / 2 + 0.025, hi = 0.5 + CardVisibleAt20 / 2 - 0.025;
  addBrackets(image, lo, lo, hi, hi, 0.05, 0.003, scaleColour(Teal, 0.8));
  return addTextLine(image, LightFont, "talvenhold", 0.5, hi - 0.015, 0.02, 0.15, 4,
                     scaleColour(Ice, 0.5), Blue, 0.0, error);
}

bool paintClosing(Image& image, std::string& error) {
  // In the lower third, clear of the landscape's centrepiece in mid-view.
  if (!addTextLine(image, BoldFont, "talvenhold", 0.5, 0.7, 0.08, 0.5, 4, Ice, Blue, 1.6,
                   error)) {
    return false;
  }
  addFadingRule(image, 0.755, 0.25, 0.003, scaleColour(Teal, 0.9));
  if (!addTextLine(image, LightFont, "a quorvane production, 2026", 0.5, 0.79, 0.03, 0.5, 2,
                   scaleColour(Ice, 0.8), Blue, 0.0, error)) {
    return false;
  }
  return addTextLine(image, LightFont, "thanks for watching", 0.5, 0.845, 0.026, 0.4, 3,
                     scaleColour(Ice, 0.6), Blue, 0.0, error);
}

}  // namespace

const std::vector<TextureEntry>& textureList() {
  static const std::vector<TextureEntry> list = {
      {TexRock, "textures/rock.bmp", 256},
      {TexDot, "textures/dot.bmp", 128},
      {TexChrome, "textures/chrome.bmp", 256},
      {TexFade, "textures/fade.bmp", 256},
      {TexTitle, "textures/title.bmp", 1024},
      {TexPanels, "textures/panels.bmp", 256},
      {TexLandscapeCard, "textures/landscape_card.bmp", 512},
      {TexGold, "textures/gold.bmp", 256},
      {TexBackground, "textures/background.bmp", 512},
      {TexFrontCard, "textures/front_card.bmp", 1024},
      {TexMarble, "textures/marble.bmp", 256},
      {TexGlowGrid, "textures/glow_grid.bmp", 256},
      {TexFrameCard, "textures/frame_card.bmp", 1024},
      {TexClosing, "textures/closing.bmp", 1024},
      {TexStar, "textures/star.bmp", 128},
      {TexWellFloor, "textures/well_floor.bmp", 256},
  };
  return list;
}

bool paintTexture(int id, Image& image, std::string& error) {
  switch (id) {
    case TexRock: image.fill(rockPixel); return true;
    case TexDot: image.fill(dotPixel); return true;
    case TexChrome: image.fill([](double u, double v) { return sphereMapPixel(u, v, ChromeSky); }); return true;
    case TexFade: image.fill(fadePixel); return true;
    case TexTitle: return paintTitle(image, error);
    case TexPanels: image.fill(panelPixel); return true;
    case TexLandscapeCard: return paintLandscapeCard(image, error);
    case TexGold: image.fill([](double u, double v) { return sphereMapPixel(u, v, GoldSky); }); return true;
    case TexBackground: image.fill(backgroundPixel); return true;
    case TexFrontCard: return paintFrontCard(image, error);
    case TexMarble: image.fill(marblePixel); return true;
    case TexGlowGrid: image.fill(glowGridPixel); return true;
    case TexFrameCard: return paintFrameCard(image, error);
    case TexClosing: return paintClosing(image, error);
    case TexStar: image.fill(starPixel); return true;
    case TexWellFloor: image.fill(wellFloorPixel); return true;
    default: break;
  }
  error = "no painter for texture id " + std::to_string(id);
  return false;
}

bool writeTextures(const std::string& outDir, std::string& error) {
  std::string listing;
  for (const TextureEntry& entry : textureList()) {
    Image image(entry.size, entry.size);
    if (!paintTexture(entry.id, image, error)) return false;
    if (!saveBmp(image, outDir + "/" + entry.file, error)) return false;
    listing += entry.file;
    listing += '\n';
  }
  const std::string path = outDir + "/texture.dat";
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"),
                                                        &std::fclose);
  if (!file || std::fwrite(listing.data(), 1, listing.size(), file.get()) != listing.size() ||
      std::fclose(file.release()) != 0) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace assets
