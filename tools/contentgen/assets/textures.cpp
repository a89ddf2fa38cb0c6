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

// The show's palette: a winter night with aurora, lit by lanterns.
const Colour NightDeep{0.02, 0.035, 0.11};
const Colour NightBlue{0.08, 0.16, 0.4};
const Colour IceBlue{0.55, 0.8, 1.0};
const Colour Frost{0.88, 0.95, 1.0};
const Colour AuroraGreen{0.15, 0.95, 0.5};
const Colour AuroraViolet{0.55, 0.2, 0.9};
const Colour LanternGold{1.0, 0.68, 0.25};

// Sparse sparkles: a bright speck in some cells of a `cells` x `cells`
// lattice over the tile, soft over about a pixel of a 256 texture.
double sparkle(double u, double v, int cells, double share, uint32_t seed) {
  const double x = u * cells, y = v * cells;
  const double fx = x - std::floor(x), fy = y - std::floor(y);
  const int ix = int(std::floor(x)), iy = int(std::floor(y));
  if (0.5 + 0.5 * tiledNoise(ix + 0.5, iy + 0.5, cells, seed) > share) return 0.0;
  const double cx = 0.5 + 0.3 * tiledNoise(ix + 0.5, iy + 0.5, cells, seed + 1u);
  const double cy = 0.5 + 0.3 * tiledNoise(ix + 0.5, iy + 0.5, cells, seed + 2u);
  const double d2 = (fx - cx) * (fx - cx) + (fy - cy) * (fy - cy);
  return std::exp(-d2 * cells * cells / 6.0);
}

// An aurora curtain: bright along a wavering line at `level` (0 bottom, 1
// top of the picture), fading upward in rays and more sharply downward;
// green low, violet at its top. What depends only on the column (the line's
// wave, the rays, the strength) is worked out once per column of a picture.
struct AuroraColumn {
  double wave = 0.0;      // picture heights the line moves up or down here
  double rays = 0.0;      // 0.1 .. 1: brightness of the ray in this column
  double strength = 0.0;  // 0 .. 1: the curtain's brightness along its length
};

std::vector<AuroraColumn> auroraColumns(int width, uint32_t seed) {
  std::vector<AuroraColumn> columns(size_t(std::max(width, 1)));
  for (int x = 0; x < width; ++x) {
    const double u = (x + 0.5) / width;
    columns[size_t(x)] = {
        0.06 * std::sin(u * 2.0 * Pi * 2.0 + 1.3) + 0.04 * tiledFractal(u * 4.0, 0.5, 4, 3, seed),
        0.55 + 0.45 * tiledFractal(u * 24.0, 0.5, 24, 2, seed + 7u),
        0.45 + 0.55 * (0.5 + 0.5 * tiledFractal(u * 3.0, 1.5, 3, 3, seed + 3u))};
  }
  return columns;
}

// The column of a picture `width` wide that the fill's u falls in.
size_t columnOf(double u, int width) { return size_t(std::clamp(int(u * width), 0, std::max(width - 1, 0))); }

Colour aurora(const AuroraColumn& column, double height, double level, double strength) {
  const double above = height - (level + column.wave);
  double k = above >= 0.0 ? std::exp(-above * 4.0) * column.rays : std::exp(-above * above * 120.0);
  k *= strength * column.strength;
  const Colour tint = mix(AuroraGreen, AuroraViolet, smoothstep(0.0, 0.3, above));
  return scaleColour(tint, k);
}

// ---- Sprites --------------------------------------------------------------

// A soft round dot, black at the square's edges so quads leave no border.
Colour dotPixel(double u, double v) {
  const double r = std::hypot(u - 0.5, v - 0.5) * 2.0;  // 1 at the inscribed circle
  const double halo = std::pow(std::max(0.0, 1.0 - r), 2.0);
  const double core = std::exp(-r * r * 18.0);
  const double k = 0.75 * halo + 0.35 * core;
  return {k * 0.88, k * 0.95, k * 1.0};
}

// The lantern: the same dot, warm gold with a white-hot core.
Colour lanternPixel(double u, double v) {
  const double r = std::hypot(u - 0.5, v - 0.5) * 2.0;
  const double halo = std::pow(std::max(0.0, 1.0 - r), 2.0);
  const double core = std::exp(-r * r * 30.0);
  return addColour(scaleColour(LanternGold, 0.9 * halo), scaleColour({1.0, 0.95, 0.8}, 0.5 * core));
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
  double glints;            // share of sparkle cells lit (0: none): frost catching the light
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
  c = addColour(c, {streak, streak, streak});
  return sky.glints > 0.0 ? addColour(c, sparkle(u, v, 48, sky.glints, 9u) > 0.3 ? Colour{1, 1, 1} : Colour{})
                          : c;
}

// Ice reflects the night: violet-blue above, an aurora-green horizon, pale
// snow below, and a cold moon.
const Sky IceSky{{0.45, 0.35, 1.0}, {0.35, 1.0, 0.8}, {0.75, 0.9, 1.0}, {1.0, 1.0, 1.0}, 0.5, 0.7, 0.5, 0.3};
const Sky GoldSky{
    {0.95, 0.6, 0.22}, {1.0, 0.88, 0.5}, {0.85, 0.5, 0.15}, {1.0, 0.95, 0.8}, -0.4, 0.6, 0.7, 0.0};

// ---- Tiling surfaces ------------------------------------------------------

// Snow blown into ridges across the tile, with drifts, blue shadows in the
// troughs and sparkle on the crests.
Colour snowPixel(double u, double v) {
  const double warp = tiledFractal(u * 4.0, v * 4.0, 4, 4, 11u);
  const double ridge = 0.5 + 0.5 * std::sin((u * 6.0 + v * 2.0 + warp * 1.2) * 2.0 * Pi);
  const double drift = 0.5 + 0.5 * tiledFractal(u * 2.0, v * 2.0, 2, 3, 13u);
  const double fine = tiledFractal(u * 32.0, v * 32.0, 32, 2, 12u);
  const double light = 0.55 + 0.3 * std::pow(ridge, 2.0) + 0.15 * drift + 0.05 * fine;
  Colour c = mix({0.45, 0.6, 0.95}, Frost, smoothstep(0.45, 0.95, light));
  c = addColour(c, scaleColour({0.2, 0.3, 0.35}, sparkle(u, v, 48, 0.35, 14u) * (0.4 + ridge)));
  return c;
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
  Colour c = mix({0.4, 0.5, 0.7}, {0.7, 0.8, 0.95}, tint);
  c = scaleColour(addColour(c, {bevel + grain, bevel + grain, bevel + grain}), groove);
  // A small light in some panels.
  if ((ix * 7 + iy * 3) % 5 == 0) {
    const double lamp = std::exp(-(std::pow(fx - 0.8, 2) + std::pow(fy - 0.8, 2)) * 900.0);
    c = addColour(c, scaleColour(LanternGold, 1.5 * lamp));
  }
  return c;
}

// Clear ice: deep blue with paler layers, white cracks and a violet depth.
Colour icePixel(double u, double v) {
  const double turbulence = tiledFractal(u * 4.0, v * 4.0, 4, 5, 31u);
  const double layers = 0.5 + 0.5 * std::sin((v * 5.0 + turbulence * 1.5) * 2.0 * Pi);
  const double cracks =
      std::pow(1.0 - std::abs(std::sin((u * 3.0 + v * 2.0) * 2.0 * Pi + turbulence * 6.0)), 12.0);
  Colour c = mix({0.4, 0.6, 1.0}, Frost, layers);
  c = mix(c, {0.45, 0.3, 0.85}, 0.3 * smoothstep(0.2, 0.8, turbulence));
  c = addColour(c, scaleColour(Frost, 0.7 * cracks));
  return addColour(c, scaleColour(Frost, sparkle(u, v, 32, 0.25, 32u)));
}

// Ice blocks laid in courses, each with its own tint, frost in the joints,
// and here and there a niche with a lantern in it.
Colour iceWallPixel(double u, double v) {
  constexpr int Courses = 4, Blocks = 4;
  const double y = v * Courses, row = std::floor(y);
  const double x = u * Blocks + (int(row) % 2 ? 0.5 : 0.0), col = std::floor(x);
  const double fx = x - col, fy = y - row;
  const double joint = std::min(std::min(fx, 1.0 - fx) * 2.0, std::min(fy, 1.0 - fy));
  const double tint = 0.5 + 0.5 * tiledNoise(col + 0.5, row + 0.5, Blocks, 61u);
  const double grain = tiledFractal(u * 8.0, v * 8.0, 8, 4, 62u);
  Colour c = mix({0.3, 0.5, 1.0}, {0.65, 0.85, 1.0}, tint * 0.7 + 0.3 * (0.5 + 0.5 * grain));
  c = mix(c, {0.45, 0.25, 0.8}, 0.25 * (1.0 - tint));
  c = mix(Frost, c, smoothstep(0.0, 0.06, joint));
  const int cell = (int(col) + Blocks) % Blocks + Blocks * int(row);
  if (cell % 5 == 2) {  // a lantern niche
    const double d2 = std::pow((fx - 0.5) * 1.6, 2.0) + std::pow(fy - 0.5, 2.0);
    c = mix(c, {0.05, 0.04, 0.08}, smoothstep(0.12, 0.09, d2));
    c = addColour(c, scaleColour(LanternGold, 1.4 * std::exp(-d2 * 40.0)));
  }
  return c;
}

// A grid of glowing aurora-green lines on deep violet-blue ice, for an
// opaque floor: dark cells, so the lines stand out under the fog.
Colour iceGridPixel(double u, double v) {
  constexpr int Cells = 4;
  const double fx = u * Cells - std::floor(u * Cells), fy = v * Cells - std::floor(v * Cells);
  const double dx = std::min(fx, 1.0 - fx), dy = std::min(fy, 1.0 - fy);
  const double line = std::exp(-dx * 28.0) + std::exp(-dy * 28.0);
  const double grain = 0.5 + 0.5 * tiledFractal(u * 4.0, v * 4.0, 4, 4, 71u);
  Colour c = mix({0.12, 0.2, 0.7}, {0.5, 0.18, 0.85}, grain);
  c = addColour(c, scaleColour({0.3, 1.0, 0.55}, 1.6 * std::min(1.0, line)));
  return addColour(c, scaleColour(Frost, sparkle(u, v, 16, 0.3, 72u)));
}

// Around a disc u runs round (tiling), v runs out to the rim, where the
// stone fades into the dark.
Colour wellFloorPixel(double u, double v) {
  const double radius = 1.0 - v;  // the picture's top row is the rim
  const double grain = tiledFractal(u * 16.0, radius * 8.0, 16, 4, 51u);
  const double rings = 0.5 + 0.5 * std::cos(radius * 2.0 * Pi * 6.0 + grain * 2.0);
  const Colour ice = mix({0.15, 0.3, 0.75}, {0.45, 0.7, 1.0}, 0.5 + 0.5 * grain);
  Colour c = mix(ice, LanternGold, 0.8 * std::pow(rings, 8.0));
  c = addColour(c, scaleColour(AuroraGreen, 0.35 * std::exp(-std::pow((radius - 0.3) * 8.0, 2.0))));
  c = addColour(c, scaleColour(Frost, sparkle(u, radius, 16, 0.3, 52u)));
  return scaleColour(c, 1.0 - 0.6 * smoothstep(0.6, 1.0, radius));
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

// The night sky over the whole card: deep blue, brighter low down, clouds
// of violet, an aurora across the middle and stars.
Colour backgroundPixel(double u, double v, const std::vector<AuroraColumn>& columns) {
  const double height = 1.0 - v;  // 0 at the bottom
  Colour c = mix(NightBlue, NightDeep, smoothstep(0.0, 0.9, height));
  const double cloud = tiledFractal(u * 4.0, v * 4.0, 4, 6, 41u);
  c = addColour(c, scaleColour(AuroraViolet, smoothstep(0.0, 0.6, cloud) * 0.45));
  c = addColour(c, aurora(columns[columnOf(u, int(columns.size()))], height, 0.3, 0.8));
  const double star = tiledNoise(u * 180.0, v * 180.0, 180, 43u);
  return addColour(c, scaleColour(Frost, smoothstep(0.82, 0.98, star)));
}

// The sky round the title, painted round its centre: `around` runs once
// round it, `out` from the centre (0) to the circle the picture's edges
// touch (1). Aurora arms swirl out of a pale centre; stars throughout.
Colour titleSky(double around, double out) {
  constexpr int Arms = 3;
  const double swirl = std::fmod(around * Arms - out * 1.6 + 10.0, 1.0);
  const double arm = std::exp(-std::pow((swirl - 0.5) * 4.0, 2.0));
  const double veil = 0.5 + 0.5 * tiledFractal(around * 8.0, out * 4.0, 8, 4, 81u);
  Colour c = mix(NightBlue, NightDeep, smoothstep(0.1, 1.0, out));
  c = addColour(c, scaleColour(mix(AuroraGreen, AuroraViolet, smoothstep(0.25, 0.8, out)),
                               arm * veil * (1.0 - 0.5 * out) * smoothstep(0.05, 0.25, out)));
  c = addColour(c, scaleColour(IceBlue, 0.5 * std::exp(-out * out * 40.0)));
  return addColour(c, scaleColour(Frost, sparkle(around, out, 64, 0.5, 82u)));
}

// The title's sky disc takes the picture flat (u along x, v along z), its
// centre in the middle.
Colour skyDiscPixel(double u, double picture) {
  const double x = 2.0 * u - 1.0, z = 2.0 * (1.0 - picture) - 1.0;  // v = 1 - picture
  const double around = std::atan2(z, x) / (2.0 * Pi);
  return titleSky(around < 0.0 ? around + 1.0 : around, std::hypot(x, z));
}

// A thin horizontal or vertical bar, added to the picture.
void addBar(Image& image, double u0, double v0, double u1, double v1, Colour colour) {
  const int x0 = int(u0 * image.width), x1 = std::max(x0 + 1, int(u1 * image.width));
  const int y0 = int(v0 * image.height), y1 = std::max(y0 + 1, int(v1 * image.height));
  for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y) {
    for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) addToPixel(image, x, y, colour);
  }
}

// Four L-shaped corner marks of the rectangle (u0, v0) - (u1, v1).
void addBrackets(Image& image, double u0, double v0, double u1, double v1, double arm, double thick,
                 Colour colour) {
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
bool addTextLine(Image& image, const std::string& font, const std::string& text, double centreU,
                 double centreV, double height, double maxWidth, int spacing, Colour colour, Colour glow,
                 double glowGain, std::string& error) {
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
    stampMask(image, blurredMask(mask, radius), left - 3 * radius, top - 3 * radius, glow, glowGain);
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
      if (d < 1.0) addToPixel(image, x, y, scaleColour(colour, 1.0 - d * d));
    }
  }
}

const Colour Ice{0.85, 0.95, 1.0};
const Colour Blue{0.15, 0.4, 1.0};
const Colour Teal{0.2, 0.6, 0.65};

bool paintTitle(Image& image, std::string& error) {
  // Inside the part a card at depth -20 shows.
  const double width = CardVisibleAt20 * 0.85;
  if (!addTextLine(image, BoldFont, "quorvane :: talvenhold", 0.5, 0.47, 0.075, width, 2, Ice, Blue, 1.6,
                   error)) {
    return false;
  }
  addFadingRule(image, 0.53, width * 0.5, 0.003, scaleColour(Teal, 0.9));
  return addTextLine(image, LightFont, "a realtime journey", 0.5, 0.575, 0.03, width * 0.5, 3,
                     scaleColour(Ice, 0.7), Blue, 0.0, error);
}

// The sky over the valley, added over the upper part of the view where the
// fogged land runs out: a blue glow, stars, an aurora, and the stronghold's
// skyline (mountains and towers, dark, with lit windows) along its foot at
// v = horizon. Below the skyline the card adds only a fading haze.
void paintSkyBand(Image& image, double horizon) {
  const std::vector<AuroraColumn> columns = auroraColumns(image.width, 93u);
  std::vector<double> mountainsAt(columns.size());
  for (int x = 0; x < image.width; ++x)
    mountainsAt[size_t(x)] = 0.06 * (0.5 + 0.5 * tiledFractal((x + 0.5) / image.width * 6.0, 0.5, 6, 4, 91u));
  const int width = image.width;
  fillImage(image, [&, horizon, width](double u, double v) {
    const double height = (horizon - v) / horizon;  // 0 at the skyline, 1 at the top
    const double mountains = mountainsAt[columnOf(u, width)];
    // Towers: narrow blocks of a few widths, on the ridge.
    const double tx = u * 7.0, cell = std::floor(tx), f = tx - cell;
    const double pick = 0.5 + 0.5 * tiledNoise(cell + 0.5, 0.5, 7, 92u);
    const double towerHeight = 0.04 + 0.08 * pick;
    const double halfWidth = 0.06 + 0.1 * (1.0 - pick);  // low towers are broad
    const bool inTower = std::abs(f - 0.5) < halfWidth && int(cell) % 2 == 0;
    const double ridge = std::max(mountains, inTower ? mountains + towerHeight : 0.0);
    const double above = horizon - v - ridge;  // picture units above the skyline
    if (above < 0.0) {
      // The skyline itself: a dark blue shape; windows in the towers.
      Colour c = scaleColour(NightBlue, 0.35);
      if (inTower && above > -towerHeight) {
        const double wy = (v - (horizon - ridge)) * 120.0, wx = (f - 0.5) * 7.0 * 10.0;
        if (std::fmod(wy, 3.0) < 1.0 && std::fmod(std::abs(wx), 2.0) < 0.9)
          c = addColour(c, scaleColour(LanternGold, 0.9));
      }
      const double haze = 1.0 - smoothstep(0.0, 0.35, v - horizon);
      return addColour(c, scaleColour(NightBlue, 0.45 * haze * smoothstep(-0.02, 0.0, -above)));
    }
    Colour c = mix(scaleColour(NightBlue, 1.4), NightDeep, smoothstep(0.0, 0.8, height));
    c = addColour(c, aurora(columns[columnOf(u, width)], height, 0.25, 0.9));
    const double star = tiledNoise(u * 200.0, v * 200.0, 200, 94u);
    return addColour(c, scaleColour(Frost, smoothstep(0.84, 0.98, star) * smoothstep(0.0, 0.2, height)));
  });
}

bool paintLandscapeCard(Image& image, std::string& error) {
  paintSkyBand(image, 0.4);
  const Colour line = scaleColour(Teal, 0.55);
  addBar(image, 0.06, 0.897, 0.94, 0.9, line);
  return addTextLine(image, LightFont, "talvenhold", 0.85, 0.87, 0.03, 0.2, 4, scaleColour(Ice, 0.6), Blue,
                     0.0, error);
}

bool paintFrontCard(Image& image, std::string& error) {
  addBrackets(image, 0.06, 0.07, 0.94, 0.93, 0.08, 0.004, scaleColour(Teal, 0.8));
  if (!addTextLine(image, LightFont, "quorvane", 0.16, 0.11, 0.03, 0.2, 4, scaleColour(Ice, 0.6), Blue, 0.0,
                   error)) {
    return false;
  }
  return addTextLine(image, LightFont, "into the vortex", 0.8, 0.89, 0.03, 0.25, 3, scaleColour(Ice, 0.6),
                     Blue, 0.0, error);
}

bool paintFrameCard(Image& image, std::string& error) {
  // Only the middle CardVisibleAt20 of the card shows: an aurora across the
  // top of that, stars all over it.
  const double lo = 0.5 - CardVisibleAt20 / 2, hi = 0.5 + CardVisibleAt20 / 2;
  const std::vector<AuroraColumn> columns = auroraColumns(image.width, 95u);
  const int width = image.width;
  fillImage(image, [&, lo, hi, width](double u, double v) {
    const double height = (hi - v) / (hi - lo);  // 0 .. 1 over the part shown
    Colour c = scaleColour(NightBlue, 0.5 * smoothstep(0.2, 1.0, height));
    c = addColour(c, aurora(columns[columnOf(u, width)], height, 0.86, 0.5));
    const double glow = 0.25 * std::exp(-std::pow((height - 0.3) * 3.0, 2.0));
    if (glow > 0.002)  // the cloud's noise only where it shows
      c = addColour(
          c, scaleColour(AuroraViolet, glow * (0.5 + 0.5 * tiledFractal(u * 3.0, v * 3.0, 3, 4, 97u))));
    const double star = tiledNoise(u * 220.0, v * 220.0, 220, 96u);
    return addColour(c, scaleColour(Frost, smoothstep(0.86, 0.98, star)));
  });
  // Brackets just inside what a card at depth -20 shows.
  addBrackets(image, lo + 0.025, lo + 0.025, hi - 0.025, hi - 0.025, 0.05, 0.003, scaleColour(Teal, 0.8));
  return addTextLine(image, LightFont, "talvenhold", 0.5, hi - 0.04, 0.02, 0.15, 4, scaleColour(Ice, 0.5),
                     Blue, 0.0, error);
}

bool paintClosing(Image& image, std::string& error) {
  paintSkyBand(image, 0.4);
  // In the lower third, clear of the landscape's centrepiece in mid-view.
  if (!addTextLine(image, BoldFont, "talvenhold", 0.5, 0.7, 0.08, 0.5, 4, Ice, Blue, 1.6, error)) {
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
      {TexSnow, "textures/snow.bmp", 256},
      {TexDot, "textures/dot.bmp", 64},
      {TexIceMap, "textures/ice_map.bmp", 256},
      {TexFade, "textures/fade.bmp", 256},
      {TexTitle, "textures/title.bmp", 1024},
      {TexPanels, "textures/panels.bmp", 256},
      {TexLandscapeCard, "textures/landscape_card.bmp", 512},
      {TexGold, "textures/gold.bmp", 256},
      {TexBackground, "textures/background.bmp", 512},
      {TexFrontCard, "textures/front_card.bmp", 1024},
      {TexIce, "textures/ice.bmp", 256},
      {TexGlowGrid, "textures/glow_grid.bmp", 256},
      {TexFrameCard, "textures/frame_card.bmp", 1024},
      {TexClosing, "textures/closing.bmp", 1024},
      {TexStar, "textures/star.bmp", 64},
      {TexWellFloor, "textures/well_floor.bmp", 256},
      {TexLantern, "textures/lantern.bmp", 64},
      {TexSkyDisc, "textures/sky_disc.bmp", 512},
      {TexIceWall, "textures/ice_wall.bmp", 256},
      {TexIceGrid, "textures/ice_grid.bmp", 256},
  };
  return list;
}

bool paintTexture(int id, Image& image, std::string& error) {
  const auto sky = [](const Sky& s) { return [&s](double u, double v) { return sphereMapPixel(u, v, s); }; };
  switch (id) {
    case TexSnow: fillImage(image, snowPixel); return true;
    case TexDot: fillImage(image, dotPixel); return true;
    case TexIceMap: fillImage(image, sky(IceSky)); return true;
    case TexFade: fillImage(image, fadePixel); return true;
    case TexTitle: return paintTitle(image, error);
    case TexPanels: fillImage(image, panelPixel); return true;
    case TexLandscapeCard: return paintLandscapeCard(image, error);
    case TexGold: fillImage(image, sky(GoldSky)); return true;
    case TexBackground: {
      const std::vector<AuroraColumn> columns = auroraColumns(image.width, 42u);
      fillImage(image, [&columns](double u, double v) { return backgroundPixel(u, v, columns); });
      return true;
    }
    case TexFrontCard: return paintFrontCard(image, error);
    case TexIce: fillImage(image, icePixel); return true;
    case TexGlowGrid: fillImage(image, glowGridPixel); return true;
    case TexFrameCard: return paintFrameCard(image, error);
    case TexClosing: return paintClosing(image, error);
    case TexStar: fillImage(image, starPixel); return true;
    case TexWellFloor: fillImage(image, wellFloorPixel); return true;
    case TexLantern: fillImage(image, lanternPixel); return true;
    case TexSkyDisc: fillImage(image, skyDiscPixel); return true;
    case TexIceWall: fillImage(image, iceWallPixel); return true;
    case TexIceGrid: fillImage(image, iceGridPixel); return true;
    default: break;
  }
  error = "no painter for texture id " + std::to_string(id);
  return false;
}

bool writeTextures(const std::string& outDir, std::string& error) {
  std::string listing;
  for (const TextureEntry& entry : textureList()) {
    Image image = blankImage(entry.size, entry.size);
    if (!paintTexture(entry.id, image, error)) return false;
    if (!saveBmp(image, outDir + "/" + entry.file, error)) return false;
    listing += entry.file;
    listing += '\n';
  }
  const std::string path = outDir + "/texture.dat";
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file || std::fwrite(listing.data(), 1, listing.size(), file.get()) != listing.size() ||
      std::fclose(file.release()) != 0) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace assets
