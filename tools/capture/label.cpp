// label.cpp - drawLabel.
#include "label.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>

namespace capture {

namespace {

struct LibraryCloser {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceCloser {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};

uint8_t blend(uint8_t under, uint8_t over, unsigned coverage) {
  return uint8_t((unsigned(under) * (255 - coverage) + unsigned(over) * coverage + 127) / 255);
}

}  // namespace

bool drawLabel(Picture& picture, int x, int baseline, const std::string& text,
               const LabelStyle& style, std::string& error) {
  FT_Library rawLibrary = nullptr;
  if (FT_Init_FreeType(&rawLibrary) != 0) {
    error = "FreeType cannot start";
    return false;
  }
  std::unique_ptr<FT_LibraryRec_, LibraryCloser> library(rawLibrary);
  FT_Face rawFace = nullptr;
  if (FT_New_Face(library.get(), LabelFont, 0, &rawFace) != 0) {
    error = std::string("cannot load the font ") + LabelFont + " (Debian package fonts-dejavu-core)";
    return false;
  }
  std::unique_ptr<FT_FaceRec_, FaceCloser> face(rawFace);
  FT_Set_Pixel_Sizes(face.get(), 0, FT_UInt(style.pixelSize));

  int pen = x;
  for (const unsigned char c : text) {
    if (FT_Load_Char(face.get(), c, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot glyph = face->glyph;
    const FT_Bitmap& bitmap = glyph->bitmap;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      const int y = baseline - glyph->bitmap_top + int(row);
      if (y < 0 || y >= picture.height) continue;
      for (unsigned column = 0; column < bitmap.width; ++column) {
        const int px = pen + glyph->bitmap_left + int(column);
        if (px < 0 || px >= picture.width) continue;
        const unsigned coverage = bitmap.buffer[int(row) * bitmap.pitch + int(column)];
        if (coverage == 0) continue;
        uint8_t* at = picture.pixel(px, y);
        at[0] = blend(at[0], style.r, coverage);
        at[1] = blend(at[1], style.g, coverage);
        at[2] = blend(at[2], style.b, coverage);
      }
    }
    pen += int(glyph->advance.x >> 6);
  }
  return true;
}

}  // namespace capture
