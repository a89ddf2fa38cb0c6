// font.h - the tools' one FreeType wrapper: a font file opened at a size,
// and its characters rendered one at a time as coverage bitmaps. capture's
// sheet labels and contentgen's card texts are drawn from it.
//
// Characters are ASCII bytes; one the font lacks (or cannot render) gives no
// glyph and moves no pen. `squeeze` narrows the glyphs horizontally (1 = as
// designed). The caller keeps the pen and places each bitmap.
// Not here: where text goes, blending or masks (capture's label.h,
// contentgen's assets/text.h).
// Depends on FreeType.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace common {

// Debian's DejaVu fonts (package fonts-dejavu-core).
constexpr const char* FontDirectory = "/usr/share/fonts/truetype/dejavu/";

constexpr int PenUnit = 64;  // FreeType's 26.6 fixed point: pen positions in 1/64 pixel

// One rendered character, valid until the next glyph of the same font.
struct Glyph {
  int left = 0;                       // pixels from the pen to the bitmap's first column
  int top = 0;                        // pixels from the baseline up to the bitmap's first row
  int width = 0;                      // bitmap columns
  int rows = 0;                       // bitmap rows
  int pitch = 0;                      // bytes from one row to the next
  const uint8_t* coverage = nullptr;  // rows * pitch bytes, 0 .. 255, top row first
  long advance = 0;                   // pen advance, 1/PenUnit pixel
};

struct FontHandles;  // the FreeType library and face, closed with the Font

struct Font {
  std::unique_ptr<FontHandles> handles;
  int ascender = 0;   // pixels above the baseline
  int descender = 0;  // pixels below it, negative

  Font();
  ~Font();
  Font(Font&&) noexcept;
  Font& operator=(Font&&) noexcept;
};

// Opens the font file at pixelSize pixels per em. False with a reason when
// FreeType cannot start or the file is not a font it can size so.
bool openFont(const std::string& fontFile, int pixelSize, double squeeze, Font& font, std::string& error);

// Renders one character; false when the font has no glyph for it (or none
// is open).
bool renderGlyph(Font& font, unsigned char character, Glyph& glyph);

}  // namespace common
