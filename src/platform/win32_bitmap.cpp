// win32_bitmap.cpp - the bitmap reader on Windows: a Windows bitmap file as
// 24-bit RGB rows, bottom row first, the form the texture library uploads.
//
// GDI does the pixel formats (1, 4, 8, 16, 24 and 32 bits, palettes, bit
// fields, the core and info header forms, top-down rows): the file's DIB is
// drawn into a 24-bit DIB section, whose bottom-up BGR rows are then packed
// as RGB. This file reads the file (through the checked opening) and checks
// that every byte GDI will look at is inside it, since GDI trusts the
// header's sizes. Compressed (RLE) and JPEG/PNG bitmaps are not read.
// Not here: opening checks' messages (the texture library).
// Depends on gdi32 and the checked opening of text_file.h.
#include "platform/platform.h"
#include "platform/text_file.h"

#include "platform/win32.h"

#include <cstring>
#include <vector>

namespace platform {
namespace {

constexpr size_t FileHeaderBytes = 14;
constexpr uint32_t CoreHeaderBytes = 12;
constexpr uint32_t InfoHeaderBytes = 40;
constexpr uint32_t LargestHeaderBytes = 124;  // BITMAPV5HEADER
constexpr int64_t MaxSide = 32768;            // pixels: larger is not a texture
constexpr uint64_t MaxFileBytes = 1ull << 31;

uint32_t le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t le32(const uint8_t* p) { return le16(p) | le16(p + 2) << 16; }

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

// Checks the headers and that the colour table and the rows lie inside the
// file. False for anything GDI could not draw without reading past it.
bool layoutOf(const std::vector<uint8_t>& file, Layout& layout) {
  if (file.size() < FileHeaderBytes + CoreHeaderBytes || file[0] != 'B' || file[1] != 'M') return false;
  const uint8_t* h = file.data() + FileHeaderBytes;
  const uint32_t headerBytes = le32(h);
  const bool core = headerBytes == CoreHeaderBytes;
  if (!core && (headerBytes < InfoHeaderBytes || headerBytes > LargestHeaderBytes)) return false;
  if (file.size() < FileHeaderBytes + headerBytes) return false;
  int64_t width = 0, height = 0;
  uint32_t planes = 0, bits = 0, compression = BI_RGB, coloursUsed = 0;
  if (core) {
    width = le16(h + 4);
    height = le16(h + 6);
    planes = le16(h + 8);
    bits = le16(h + 10);
  } else {
    width = int32_t(le32(h + 4));
    height = int32_t(le32(h + 8));
    planes = le16(h + 12);
    bits = le16(h + 14);
    compression = le32(h + 16);
    coloursUsed = le32(h + 32);
  }
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (planes != 1 || width <= 0 || height <= 0 || width > MaxSide || height > MaxSide) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  if (core && (bits == 16 || bits == 32)) return false;
  // Bit fields for 16 and 32 bits only; no compressed rows.
  if (compression != BI_RGB && !(compression == BI_BITFIELDS && (bits == 16 || bits == 32))) return false;
  if (topDown && core) return false;

  // After the header: three masks for bit fields in the plain info header
  // (the later headers hold them), then the colour table.
  uint64_t tableOffset = FileHeaderBytes + headerBytes;
  if (compression == BI_BITFIELDS && headerBytes == InfoHeaderBytes) tableOffset += 12;
  uint64_t colours = 0;
  if (bits <= 8) colours = coloursUsed ? coloursUsed : (1u << bits);
  if (colours > (1u << (bits <= 8 ? bits : 8))) return false;
  const uint64_t tableEnd = tableOffset + colours * (core ? 3 : 4);

  const uint64_t offBits = le32(file.data() + 10);
  const uint64_t rowBytes = ((uint64_t(width) * bits + 31) / 32) * 4;
  const uint64_t pixelBytes = rowBytes * uint64_t(height);
  if (tableEnd > file.size() || offBits < tableEnd || offBits > file.size() ||
      pixelBytes > file.size() - offBits)
    return false;
  layout.width = int32_t(width);
  layout.height = int32_t(height);
  layout.infoOffset = FileHeaderBytes;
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
