// text.cpp - FreeType text lines and mask blur and stamping.
#include "assets/text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <memory>

namespace assets {
namespace {

struct LibraryDone {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDone {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using Library = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDone>;
using Face = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDone>;

constexpr double Fixed16 = 65536.0;  // FreeType 16.16 fixed point
constexpr int Fixed6 = 64;            // FreeType 26.6 fixed point

// One blur pass along rows or columns with a box of 2 * radius + 1.
void boxPass(std::vector<float>& data, int width, int height, int radius, bool rows) {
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

bool renderText(const std::string& fontFile, const std::string& text, int pixelSize,
                double squeeze, int spacing, Mask& mask, std::string& error) {
  FT_Library rawLibrary = nullptr;
  if (FT_Init_FreeType(&rawLibrary) != 0) {
    error = "cannot start FreeType";
    return false;
  }
  Library library(rawLibrary);
  FT_Face rawFace = nullptr;
  if (FT_New_Face(library.get(), fontFile.c_str(), 0, &rawFace) != 0) {
    error = "cannot load the font " + fontFile + " (Debian package fonts-dejavu-core)";
    return false;
  }
  Face face(rawFace);
  if (FT_Set_Pixel_Sizes(face.get(), 0, FT_UInt(pixelSize)) != 0) {
    error = "the font " + fontFile + " has no size " + std::to_string(pixelSize);
    return false;
  }
  FT_Matrix matrix{FT_Fixed(std::lround(squeeze * Fixed16)), 0, 0, FT_Fixed(Fixed16)};
  FT_Set_Transform(face.get(), &matrix, nullptr);

  const int ascender = int(face->size->metrics.ascender / Fixed6);
  const int descender = int(face->size->metrics.descender / Fixed6);  // negative

  // First pass measures, second draws.
  for (int pass = 0; pass < 2; ++pass) {
    long pen = 0;  // 26.6
    for (unsigned char ch : text) {
      if (FT_Load_Char(face.get(), ch, FT_LOAD_RENDER) != 0) continue;
      const FT_GlyphSlot glyph = face->glyph;
      if (pass == 1) {
        const FT_Bitmap& bitmap = glyph->bitmap;
        const int left = int(pen / Fixed6) + glyph->bitmap_left;
        const int top = ascender - glyph->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
          for (unsigned column = 0; column < bitmap.width; ++column) {
            const int x = left + int(column), y = top + int(row);
            if (x < 0 || y < 0 || x >= mask.width || y >= mask.height) continue;
            const float value = bitmap.buffer[row * unsigned(bitmap.pitch) + column] / 255.0f;
            float& cell = mask.alpha[size_t(y) * size_t(mask.width) + size_t(x)];
            cell = std::max(cell, value);
          }
        }
      }
      pen += glyph->advance.x + spacing * Fixed6;
    }
    if (pass == 0) {
      mask.width = std::max(1, int((pen + Fixed6 - 1) / Fixed6));
      mask.height = std::max(1, ascender - descender);
      mask.alpha.assign(size_t(mask.width) * size_t(mask.height), 0.0f);
    }
  }
  return true;
}

Mask blurredMask(const Mask& mask, int radius) {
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
      if (a > 0.0) image.add(ix, iy, scaleColour(colour, a));
    }
  }
}

}  // namespace assets
