// label.h - one line of text drawn onto a picture with FreeType, in one of
// Debian's DejaVu fonts (package fonts-dejavu-core).
//
// Coverage is blended over what is there (anti-aliased); characters the
// font lacks are skipped; anything past the picture's edges is clipped.
// Not here: where labels go (sheet.h).
// Depends on FreeType and picture.h.
#pragma once

#include "picture.h"

#include <string>

namespace capture {

constexpr char LabelFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct LabelStyle {
  int pixelSize = 13;                  // pixels per em
  uint8_t r = 230, g = 230, b = 230;   // text colour
};

// Draws `text` with its baseline at y, starting at x. False with a reason
// when the font cannot be loaded.
bool drawLabel(Picture& picture, int x, int baseline, const std::string& text,
               const LabelStyle& style, std::string& error);

}  // namespace capture
