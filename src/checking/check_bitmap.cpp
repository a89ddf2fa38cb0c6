// check_bitmap.cpp - the bitmap part of the content check: each bitmap the
// texture list names, read by the program's own bitmap reader, its header
// parsed once by the readers' own parse (platform/bitmap_header.h).
//
// Errors: a bitmap the reader refuses, one larger than GL takes, and one
// whose header does not fit its pixels (a bit count no bitmap has, pixel
// bytes fewer than the header's sides and bit count need, or a whole row or
// more beyond them, or pixels said to start inside the header or palette).
// Warning: sides that are not powers of two (the program rescales them).
// A bitmap stored top-down is no finding: every system's reader shows it
// top row at the top, as image viewers do (tests/platform/bitmap_test.cpp
// holds each system to it).
// Not here: the list itself (check_texture_list.cpp).
// Depends on the texture library's loading, the bitmap header parse and
// check_parts.h.
#include "checking/check_parts.h"

#include "display/render_state.h"
#include "display/textures.h"
#include "platform/bitmap_header.h"
#include "platform/platform.h"

#include <optional>
#include <string>

namespace checking {
namespace {

bool isPowerOfTwo(int32_t side) { return side > 0 && (side & (side - 1)) == 0; }

// Where a bitmap's header and its pixel bytes disagree: a bit count no
// bitmap has; pixel bytes fewer than the header's sides and bit count need
// (the reader refuses it) or a whole row or more beyond them (the reader
// takes the bytes for other pixels, as when a 24-bit picture is labelled
// 8-bit); pixels said to start inside the header or palette. "" when they
// fit, or when the header is one whose pixel bytes cannot be told
// (compressed forms, not a bitmap at all).
std::string bitmapMisfit(const platform::BitmapHeader& header) {
  using namespace platform;
  if (!header.whole) return "";
  const uint32_t bits = header.bits;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return "its header gives " + std::to_string(bits) + " bits a pixel, which no bitmap has";
  const uint32_t compression = header.compression;
  if (compression != BitmapRgb && compression != BitmapBitfields && compression != BitmapAlphaBitfields)
    return "";
  const int64_t width = header.width, height = header.height;
  if (width <= 0 || height == 0)
    return "its header gives a size of " + std::to_string(width) + " x " +
           std::to_string(header.topDown ? -height : height) + " pixels";
  const int64_t rowBytes = header.rowBytes();
  const int64_t needed = header.pixelBytes();
  const int64_t offset = header.pixelOffset;
  int64_t held = header.fileBytes - offset;
  // A colour profile after the pixels is not pixels.
  if (header.profileBytes > 0 && header.profileOffset >= offset) held -= header.profileBytes;
  const int64_t headersEnd = header.headersEnd();
  const int64_t paletteEnd = header.colourTableEnd();
  const std::string inside =
      "its pixels are said to start at byte " + std::to_string(offset) + ", inside its ";
  if (offset < headersEnd) return inside + "header (which ends at byte " + std::to_string(headersEnd) + ")";
  if (held < needed || held - needed >= rowBytes)
    return "its header announces " + std::to_string(width) + " x " + std::to_string(height) + " pixels at " +
           std::to_string(bits) + " bits, " + std::to_string(needed) +
           " bytes of pixels, and the file holds " + std::to_string(held < 0 ? 0 : held) + " from byte " +
           std::to_string(offset);
  if (offset < paletteEnd) return inside + "palette (which ends at byte " + std::to_string(paletteEnd) + ")";
  return "";
}

}  // namespace

void checkBitmap(ContentReport& report, int32_t line, int32_t id, const std::string& listed) {
  const std::string path = platform::mapPath(listed.c_str());
  const std::string shown = shownName(path);  // in messages
  auto problem = [&](bool warning, const std::string& message) {
    report.problems.push_back({display::TextureListPath, line, warning, message, id});
  };
  if (listed.empty()) {
    problem(false, "empty line: names no bitmap, and the program stops at start-up (\"Unable to open \")");
    return;
  }
  const FileState state = fileState(path);
  if (state == FileState::NotRegular) {  // never opened: a pipe or device might not end
    problem(false, shown + fileStateWords(state) + ": the program stops at start-up (\"Unable to open " +
                       listed + "\")");
    return;
  }
  // The sides the header announces, read before the reader is let at the
  // file so that a hostile size is reported as such.
  const std::optional<platform::BitmapHeader> header = platform::readBitmapHeader(path.c_str());
  if (header) {
    const int64_t width = header->width < 0 ? -header->width : header->width;
    if (width > TextureSideLimit || header->height > TextureSideLimit) {
      problem(false, shown + " is " + std::to_string(width) + " x " + std::to_string(header->height) +
                         " pixels, larger than GL's limit of " + std::to_string(TextureSideLimit) +
                         " on a side");
      return;
    }
  }
  const std::optional<platform::RgbImage> image = display::loadBitmap(path.c_str());
  const std::string misfit = state == FileState::Regular && header ? bitmapMisfit(*header) : std::string();
  if (!image) {
    const std::string why = state != FileState::Regular ? fileStateWords(state)
                            : misfit.empty()            ? " does not decode as a Windows bitmap (BMP)"
                                             : " does not decode as a Windows bitmap (BMP): " + misfit;
    problem(false, shown + why + ": the program stops at start-up (\"Unable to open " + listed + "\")");
    return;
  }
  if (!misfit.empty()) {
    problem(false, shown + ": " + misfit + ": the program takes the bytes for other pixels");
    return;
  }
  if (image->width > TextureSideLimit || image->height > TextureSideLimit) {
    problem(false, shown + " is " + std::to_string(image->width) + " x " + std::to_string(image->height) +
                       " pixels, larger than GL's limit of " + std::to_string(TextureSideLimit) +
                       " on a side");
  } else if (!isPowerOfTwo(image->width) || !isPowerOfTwo(image->height)) {
    problem(true,
            shown + " is " + std::to_string(image->width) + " x " + std::to_string(image->height) +
                " pixels, not a power of two on each side: the program rescales it (softer, slower start)");
  }
}

}  // namespace checking
