// text.cpp - text lines as masks (through the tools' font wrapper), and mask
// blur and stamping.
#include "assets/text.h"

#include "common/font.h"

#include <algorithm>
#include <cmath>

namespace assets {
namespace {

// Produces text masks and puts them into images. renderText lays glyphs along a pen to fill a
// mask, blurredMask makes a larger softened copy, and stampMask adds either one to an image. A
// blurred copy's text starts 3 * radius pixels further in, so stamping it behind the sharp mask
// needs left and top reduced by that much.
constexpr int Fixed6 = common::PenUnit;  // pen positions in 1/64 pixel

// One blur pass along rows or columns with a box of 2 * radius + 1.
void boxPass(std::vector<float>& data, int width, int height, int radius, bool rows) {
  // Results go to a second buffer because the running sum still needs the original values when
  // they leave the window.
  std::vector<float> out(data.size(), 0.0f);
  const int lines = rows ? height : width, length = rows ? width : height;
  const auto index = [&](int line, int i) {
    return rows ? size_t(line) * size_t(width) + size_t(i) : size_t(i) * size_t(width) + size_t(line);
  };
  const double norm = 1.0 / (2 * radius + 1);
  for (int line = 0; line < lines; ++line) {
    double sum = 0.0;
    for (int i = -radius; i <= radius; ++i) {
      if (i >= 0 && i < length) sum += data[index(line, i)];
    }
    for (int i = 0; i < length; ++i) {
      out[index(line, i)] = float(sum * norm);
      const int leaving = i - radius, entering = i + radius + 1;
      if (leaving >= 0) sum -= data[index(line, leaving)];
      if (entering < length) sum += data[index(line, entering)];
    }
  }
  data.swap(out);
}

}  // namespace

bool renderText(const std::string& fontFile, const std::string& text, int pixelSize, double squeeze,
                int spacing, Mask& mask, std::string& error) {
  common::Font font;
  if (!common::openFont(fontFile, pixelSize, squeeze, font, error)) return false;
  const int ascender = font.ascender;
  const int descender = font.descender;  // negative

  // First pass measures, second draws.
  common::Glyph glyph;
  for (int pass = 0; pass < 2; ++pass) {
    long pen = 0;  // 26.6
    for (unsigned char ch : text) {
      // A skipped character moves the pen in neither pass, so the measured width still matches the
      // drawing.
      if (!common::renderGlyph(font, ch, glyph)) continue;
      if (pass == 1) {
        const int left = int(pen / Fixed6) + glyph.left;
        const int top = ascender - glyph.top;
        for (int row = 0; row < glyph.rows; ++row) {
          for (int column = 0; column < glyph.width; ++column) {
            const int x = left + column, y = top + row;
            // Glyphs may reach outside the box measured from pen travel and font height; those
            // pixels are cut off.
            if (x < 0 || y < 0 || x >= mask.width || y >= mask.height) continue;
            const float value = glyph.coverage[row * glyph.pitch + column] / 255.0f;
            float& cell = mask.alpha[size_t(y) * size_t(mask.width) + size_t(x)];
            // The maximum keeps overlapping glyphs from exceeding full coverage.
            cell = std::max(cell, value);
          }
        }
      }
      pen += glyph.advance + spacing * Fixed6;
    }
    if (pass == 0) {
      // Rounds a partial pixel up: a pen at 650 gives 11 pixels. Empty text still yields a mask
      // one pixel wide.
      mask.width = std::max(1, int((pen + Fixed6 - 1) / Fixed6));
      mask.height = std::max(1, ascender - descender);
      mask.alpha.assign(size_t(mask.width) * size_t(mask.height), 0.0f);
    }
  }
  return true;
}

Mask blurredMask(const Mask& mask, int radius) {
  // Each of the three passes spreads coverage by `radius`, so this margin holds all of it. Radius
  // 2 turns 10 x 4 into 22 x 16; radius 0 gives a plain copy.
  const int grow = 3 * radius;
  Mask out;
  out.width = mask.width + 2 * grow;
  out.height = mask.height + 2 * grow;
  out.alpha.assign(size_t(out.width) * size_t(out.height), 0.0f);
  for (int y = 0; y < mask.height; ++y) {
    for (int x = 0; x < mask.width; ++x) {
      out.alpha[size_t(y + grow) * size_t(out.width) + size_t(x + grow)] = mask.at(x, y);
    }
  }
  for (int pass = 0; pass < 3 && radius > 0; ++pass) {
    boxPass(out.alpha, out.width, out.height, radius, true);
    boxPass(out.alpha, out.width, out.height, radius, false);
  }
  return out;
}

void stampMask(Image& image, const Mask& mask, int left, int top, Colour colour, double gain) {
  for (int y = 0; y < mask.height; ++y) {
    const int iy = top + y;
    if (iy < 0 || iy >= image.height) continue;
    for (int x = 0; x < mask.width; ++x) {
      const int ix = left + x;
      if (ix < 0 || ix >= image.width) continue;
      const double a = mask.at(x, y) * gain;
      if (a > 0.0) addToPixel(image, ix, iy, scaleColour(colour, a));
    }
  }
}

}  // namespace assets
