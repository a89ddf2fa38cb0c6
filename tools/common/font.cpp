// font.cpp - openFont and renderGlyph over FreeType.
#include "common/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <type_traits>

namespace common {
namespace {

// Opens a font through FreeType and renders single characters from it. openFont passes each raw
// handle to its owner as soon as it exists, so an early return closes whatever was opened, and
// gives the set to the Font only after the last step succeeded. renderGlyph then loads into the
// face's one glyph slot, which each call overwrites.
struct LibraryDone {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDone {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};

constexpr double Fixed16 = 65536.0;  // FreeType 16.16 fixed point

}  // namespace

struct FontHandles {
  // The face is declared last so that it is closed before its library.
  std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDone> library;
  std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDone> face;
};

// Defaulted here because destroying the unique_ptr needs the full FontHandles, which the header
// only declares.
Font::Font() = default;
Font::~Font() = default;
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(Font&&) noexcept = default;

bool openFont(const std::string& fontFile, int pixelSize, double squeeze, Font& font, std::string& error) {
  auto handles = std::make_unique<FontHandles>();
  FT_Library rawLibrary = nullptr;
  if (FT_Init_FreeType(&rawLibrary) != 0) {
    error = "cannot start FreeType";
    return false;
  }
  handles->library.reset(rawLibrary);
  FT_Face rawFace = nullptr;
  if (FT_New_Face(rawLibrary, fontFile.c_str(), 0, &rawFace) != 0) {
    error = "cannot load the font " + fontFile + " (Debian package fonts-dejavu-core)";
    return false;
  }
  handles->face.reset(rawFace);
  // A width of 0 means the same as the height.
  if (FT_Set_Pixel_Sizes(rawFace, 0, FT_UInt(pixelSize)) != 0) {
    error = "the font " + fontFile + " has no size " + std::to_string(pixelSize);
    return false;
  }
  // Only x is scaled: squeeze 0.5 becomes 32768, while y keeps 65536, which is 1.0. The transform
  // acts on glyphs as they are loaded, not on the face metrics read below.
  FT_Matrix matrix{FT_Fixed(std::lround(squeeze * Fixed16)), 0, 0, FT_Fixed(Fixed16)};
  FT_Set_Transform(rawFace, &matrix, nullptr);
  font.handles = std::move(handles);
  // The metrics are in 1/64 pixel: 960 gives 15, and -256 gives -4.
  font.ascender = int(rawFace->size->metrics.ascender / PenUnit);
  font.descender = int(rawFace->size->metrics.descender / PenUnit);
  return true;
}

bool renderGlyph(Font& font, unsigned char character, Glyph& glyph) {
  if (!font.handles) return false;
  const FT_Face face = font.handles->face.get();
  if (FT_Load_Char(face, character, FT_LOAD_RENDER) != 0) return false;
  const FT_GlyphSlot slot = face->glyph;
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.width = int(slot->bitmap.width);
  glyph.rows = int(slot->bitmap.rows);
  glyph.pitch = slot->bitmap.pitch;
  // Borrowed from the slot, not copied, so it also ends with the Font. A space has no bitmap but
  // still has an advance.
  glyph.coverage = slot->bitmap.buffer;
  glyph.advance = slot->advance.x;
  return true;
}

}  // namespace common
