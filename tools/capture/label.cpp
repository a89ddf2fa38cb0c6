// label.cpp - drawLabel.
#include "label.h"

#include "common/font.h"

namespace capture {

namespace {

// Integer weighted mean, with 127 (about half of 255) added so the division rounds to the nearest
// value. Coverage 0 returns `under` and 255 returns `over` exactly; 230 over 0 at coverage 128
// gives (29440 + 127) / 255 = 115.
uint8_t blend(uint8_t under, uint8_t over, unsigned coverage) {
  return uint8_t((unsigned(under) * (255 - coverage) + unsigned(over) * coverage + 127) / 255);
}

}  // namespace

bool drawLabel(Picture& picture, int x, int baseline, const std::string& text, const LabelStyle& style,
               std::string& error) {
  common::Font font;
  if (!common::openFont(LabelFont, style.pixelSize, 1.0, font, error)) return false;

  int pen = x;
  common::Glyph glyph;
  for (const unsigned char c : text) {
    // A skipped character leaves the pen where it was, so it takes up no room in the line.
    if (!common::renderGlyph(font, c, glyph)) continue;
    for (int row = 0; row < glyph.rows; ++row) {
      // Rows count downwards while `top` is measured up from the baseline, hence the subtraction.
      const int y = baseline - glyph.top + row;
      if (y < 0 || y >= picture.height) continue;
      for (int column = 0; column < glyph.width; ++column) {
        const int px = pen + glyph.left + column;
        if (px < 0 || px >= picture.width) continue;
        const unsigned coverage = glyph.coverage[row * glyph.pitch + column];
        if (coverage == 0) continue;
        uint8_t* at = picture.pixel(px, y);
        at[0] = blend(at[0], style.r, coverage);
        at[1] = blend(at[1], style.g, coverage);
        at[2] = blend(at[2], style.b, coverage);
      }
    }
    // The advance is cut to whole pixels for each glyph, so the next one starts on a pixel column.
    pen += int(glyph.advance / common::PenUnit);
  }
  return true;
}

}  // namespace capture
