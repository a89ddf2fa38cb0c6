// check_bitmap.cpp - the bitmap part of the content check: each bitmap the
// texture list names, read by the program's own bitmap reader, its header
// parsed once by the decoder's own parse (formats/bitmap.h).
//
// Errors: a bitmap the reader refuses, with the reason its header gives (a
// compression it does not decode, a bit count no bitmap has, pixel bytes
// fewer than the header's sides and bit count need, pixels said to start
// inside the header or palette), and one larger than GL takes.
// Warnings: a whole row or more of bytes after the pixels (ignored, but a
// sign of a header that undercounts them), sides that are not powers of two
// (the program rescales them). A larger header form whose extra fields the
// decoder does not need is no finding; neither is a bitmap stored top-down:
// the reader shows it top row at the top, as image viewers do
// (tests/platform/bitmap_test.cpp holds it to it).
// Not here: the list itself (check_texture_list.cpp).
// Depends on the texture library's loading, the bitmap header parse and
// check_parts.h.
#include "checking/check_parts.h"

#include "display/render_state.h"
#include "display/textures.h"
#include "formats/bitmap.h"
#include "platform/platform.h"

#include <algorithm>
#include <optional>
#include <string>

namespace checking {
namespace {

bool isPowerOfTwo(int32_t side) { return side > 0 && (side & (side - 1)) == 0; }

std::string compressionText(uint32_t compression) {
  switch (compression) {
    case 1: return "run-length compressed (8 bits a pixel, compression 1)";
    case 2: return "run-length compressed (4 bits a pixel, compression 2)";
    case 4: return "holding a JPEG picture (compression 4)";
    case 5: return "holding a PNG picture (compression 5)";
    case formats::BitmapAlphaBitfields: return "having colour masks with alpha (compression 6)";
    default: return "compressed in a form of code " + std::to_string(compression);
  }
}

// Why the decoder refuses a bitmap, from its header; "" when no reason
// can be told beyond "does not decode" (not a bitmap at all).
std::string refusalText(const formats::BitmapHeader& h) {
  using formats::BitmapRefusal;
  const int64_t offset = h.pixelOffset;
  const std::string inside =
      "its pixels are said to start at byte " + std::to_string(offset) + ", inside its ";
  switch (formats::bitmapRefusal(h)) {
    case BitmapRefusal::None: return "";
    case BitmapRefusal::HeaderCut: return "the file ends inside its header";
    case BitmapRefusal::UnknownHeader:
      return "its header size of " + std::to_string(h.headerBytes) + " bytes is of no bitmap header form";
    case BitmapRefusal::Planes:
      return "its header gives " + std::to_string(h.planes) + " colour planes, where a bitmap has 1";
    case BitmapRefusal::Depth:
      if (h.compression == formats::BitmapBitfields)
        return "its header gives colour masks for " + std::to_string(h.bits) +
               "-bit pixels, which only 16- and 32-bit pixels have";
      return "its header gives " + std::to_string(h.bits) + " bits a pixel, which no bitmap has";
    case BitmapRefusal::Compression:
      return "it is marked as " + compressionText(h.compression) + ", which the program does not decode";
    case BitmapRefusal::Sides:
      return "its header gives a size of " + std::to_string(h.width) + " x " +
             std::to_string(h.topDown ? -h.height : h.height) + " pixels";
    case BitmapRefusal::ColourTable:
      return "its header gives " + std::to_string(h.coloursUsed) + " colours, more than " +
             std::to_string(h.bits) + " bits a pixel index";
    case BitmapRefusal::RowsInsideHeader:
      if (h.bits <= 8 && offset >= h.headersEnd())
        return inside + "palette (which ends at byte " + std::to_string(h.colourTableEnd()) + ")";
      return inside + "header (which ends at byte " +
             std::to_string(h.bits <= 8 ? h.headersEnd() : h.rowsMayStart()) + ")";
    case BitmapRefusal::RowsPastEnd: {
      const int64_t held = std::max<int64_t>(0, h.fileBytes - offset);
      return "its header announces " + std::to_string(h.width) + " x " + std::to_string(h.height) +
             " pixels at " + std::to_string(h.bits) + " bits, " + std::to_string(h.pixelBytes()) +
             " bytes of pixels, and the file holds " + std::to_string(held) + " from byte " +
             std::to_string(offset);
    }
  }
  return "";
}

// Bytes after a decoded bitmap's pixels (a colour profile there is not
// counted): the program ignores them.
int64_t bytesAfterPixels(const formats::BitmapHeader& h) {
  int64_t after = h.fileBytes - (int64_t(h.pixelOffset) + h.pixelBytes());
  if (h.profileBytes > 0 && h.profileOffset >= int64_t(h.pixelOffset)) after -= h.profileBytes;
  return after;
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
  const std::optional<formats::BitmapHeader> header = platform::readBitmapHeader(path.c_str());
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
  const std::string refusal = state == FileState::Regular && header ? refusalText(*header) : std::string();
  if (!image) {
    const std::string why = state != FileState::Regular ? fileStateWords(state)
                            : refusal.empty()           ? " does not decode as a Windows bitmap (BMP)"
                                              : " does not decode as a Windows bitmap (BMP): " + refusal;
    problem(false, shown + why + ": the program stops at start-up (\"Unable to open " + listed + "\")");
    return;
  }
  // Whatever follows the pixels is no part of the picture; a whole row or
  // more of it may be a header that undercounts them (the picture then
  // shows the wrong bytes), so it is named, as a warning.
  if (header && bytesAfterPixels(*header) >= header->rowBytes()) {
    problem(true, shown + ": " + std::to_string(bytesAfterPixels(*header)) +
                      " bytes after its pixels, which the program ignores");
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
