// label.h - one line of text drawn onto a picture, in one of Debian's DejaVu
// fonts (package fonts-dejavu-core), through the tools' font wrapper.
//
// Coverage is blended over what is there (anti-aliased); characters the
// font lacks are skipped; anything past the picture's edges is clipped.
// Not here: where labels go (sheet.h).
// Depends on common/font.h and picture.h.
#pragma once

#include "common/font.h"
#include "picture.h"

#include <string>

namespace capture {

inline const std::string LabelFont = std::string(common::FontDirectory) + "DejaVuSans.ttf";

struct LabelStyle {
  int pixelSize = 13;                 // pixels per em
  uint8_t r = 230, g = 230, b = 230;  // text colour
};

// Draws `text` with its baseline at y, starting at x. False with a reason
// when the font cannot be loaded.
bool drawLabel(Picture& picture, int x, int baseline, const std::string& text, const LabelStyle& style,
               std::string& error);

}  // namespace capture
