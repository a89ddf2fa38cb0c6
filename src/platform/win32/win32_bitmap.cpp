// win32_bitmap.cpp - the bitmap reader on Windows: a Windows bitmap file as
// 24-bit RGB rows, bottom row first, the form the texture library uploads.
//
// GDI does the pixel formats (1, 4, 8, 16, 24 and 32 bits, palettes, bit
// fields, the core and info header forms, top-down rows): the file's DIB is
// drawn into a 24-bit DIB section, whose bottom-up BGR rows are then packed
// as RGB. This file reads the file (through the checked opening) and checks
// that every byte GDI will look at is inside it, since GDI trusts the
// header's sizes; the header is parsed by the portable bitmap_header.cpp. Compressed (RLE) and JPEG/PNG
// bitmaps are not read. Not here: opening checks' messages (the texture library). Depends on gdi32,
// bitmap_header.h and the checked opening of text_file.h.
#include "platform/bitmap_header.h"
#include "platform/platform.h"
#include "platform/port.h"
#include "platform/text_file.h"

#include "platform/win32/win32.h"

#include <cstring>
#include <vector>

namespace platform {
namespace {

constexpr uint64_t MaxFileBytes = 1ull << 31;

std::vector<uint8_t> readWhole(const char* path) {
  ContentFile file = openContentFile(path);
  std::vector<uint8_t> bytes;
  if (!file) return bytes;
  uint8_t block[65536];
  size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file.get())) > 0) {
    if (bytes.size() + got > MaxFileBytes) return {};
    bytes.insert(bytes.end(), block, block + got);
  }
  if (std::ferror(file.get())) return {};
  return bytes;
}

struct Layout {
  int32_t width = 0;      // pixels
  int32_t height = 0;     // pixels, positive (the header's sign only orders the rows)
  size_t infoOffset = 0;  // where GDI's BITMAPINFO starts in the file
  size_t bitsOffset = 0;  // where the pixel rows start
};

// Checks the headers (parsed as every system parses them) and that the
// colour table and the rows lie inside the file. False for anything GDI
// could not draw without reading past it.
bool layoutOf(const std::vector<uint8_t>& file, Layout& layout) {
  const std::optional<BitmapHeader> parsed =
      parseBitmapHeader(file.data(), file.size(), int64_t(file.size()));
  if (!parsed) return false;
  const BitmapHeader& h = *parsed;
  if (!h.core && (h.headerBytes < BitmapInfoHeaderBytes || h.headerBytes > BitmapLargestHeaderBytes))
    return false;
  if (file.size() < BitmapFileHeaderBytes + h.headerBytes) return false;
  const uint32_t bits = h.bits;
  if (h.planes != 1 || h.width <= 0 || h.height <= 0 || h.width > BitmapSideLimit ||
      h.height > BitmapSideLimit)
    return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  if (h.core && (bits == 16 || bits == 32)) return false;
  // Bit fields for 16 and 32 bits only; no compressed rows.
  if (h.compression != BI_RGB && !(h.compression == BI_BITFIELDS && (bits == 16 || bits == 32))) return false;

  // After the header: three masks for bit fields in the plain info header
  // (the later headers hold them), then the colour table.
  if (bits <= 8 && h.coloursUsed > (1u << bits)) return false;
  const uint64_t tableEnd = uint64_t(h.colourTableEnd());
  const uint64_t offBits = h.pixelOffset;
  const uint64_t pixelBytes = uint64_t(h.pixelBytes());
  if (tableEnd > file.size() || offBits < tableEnd || offBits > file.size() ||
      pixelBytes > file.size() - offBits)
    return false;
  layout.width = int32_t(h.width);
  layout.height = int32_t(h.height);
  layout.infoOffset = BitmapFileHeaderBytes;
  layout.bitsOffset = size_t(offBits);
  return true;
}

}  // namespace

std::optional<RgbImage> readBitmap(const char* path) {
  if (!path || !isRegularFile(path)) return std::nullopt;
  const std::vector<uint8_t> file = readWhole(path);
  Layout layout;
  if (!layoutOf(file, layout)) return std::nullopt;

  // The target: a bottom-up 24-bit DIB section, the bottom row first in memory.
  BITMAPINFO target{};
  target.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  target.bmiHeader.biWidth = layout.width;
  target.bmiHeader.biHeight = layout.height;
  target.bmiHeader.biPlanes = 1;
  target.bmiHeader.biBitCount = 24;
  target.bmiHeader.biCompression = BI_RGB;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return std::nullopt;
  void* targetBits = nullptr;
  HBITMAP section = CreateDIBSection(dc, &target, DIB_RGB_COLORS, &targetBits, nullptr, 0);
  if (!section || !targetBits) {
    if (section) DeleteObject(section);
    DeleteDC(dc);
    return std::nullopt;
  }
  HGDIOBJ previous = SelectObject(dc, section);
  const auto* info = reinterpret_cast<const BITMAPINFO*>(file.data() + layout.infoOffset);
  const int drawn = StretchDIBits(dc, 0, 0, layout.width, layout.height, 0, 0, layout.width, layout.height,
                                  file.data() + layout.bitsOffset, info, DIB_RGB_COLORS, SRCCOPY);
  GdiFlush();

  std::optional<RgbImage> result;
  if (drawn == layout.height) {
    RgbImage image;
    image.width = layout.width;
    image.height = layout.height;
    const size_t packed = size_t(layout.width) * 3;
    const size_t stride = (packed + 3) & ~size_t(3);
    image.bytes.resize(packed * size_t(layout.height));
    const auto* source = static_cast<const uint8_t*>(targetBits);
    for (size_t row = 0; row < size_t(layout.height); ++row) {
      const uint8_t* from = source + row * stride;
      uint8_t* to = &image.bytes[row * packed];
      for (size_t x = 0; x < size_t(layout.width); ++x) {  // GDI keeps B, G, R
        to[x * 3 + 0] = from[x * 3 + 2];
        to[x * 3 + 1] = from[x * 3 + 1];
        to[x * 3 + 2] = from[x * 3 + 0];
      }
    }
    result = std::move(image);
  }
  SelectObject(dc, previous);
  DeleteObject(section);
  DeleteDC(dc);
  return result;
}

}  // namespace platform
