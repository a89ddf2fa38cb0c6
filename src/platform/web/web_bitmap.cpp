// web_bitmap.cpp - the bitmap reader in the web build: a Windows bitmap file
// as 24-bit RGB rows, bottom row first, the form the texture library uploads.
//
// The web build has no system reader to lean on, so the pixels are decoded
// here from the portable header parse (bitmap_header.h): 1, 4 and 8 bits
// through the colour table (3-byte entries after a core header, 4-byte after
// an info header; entries the table lacks are black), 16 and 32 bits through
// their colour masks (the bit-field masks, or 5-5-5 and 8-8-8 by default;
// fewer than 8 bits widened by repeating them, as SDL does), 24 bits as
// stored; rows bottom-up or top-down. Refused: a header of no known form,
// sides beyond the limit, run-length and embedded pictures, a colour table
// larger than its bits index, and pixel rows that start inside the headers
// or the table or end past the file.
// Not here: opening checks' messages (the texture library).
// Depends on bitmap_header.h and the checked opening of text_file.h.
#include "platform/bitmap_header.h"
#include "platform/platform.h"
#include "platform/port.h"
#include "platform/text_file.h"

#include <array>
#include <bit>
#include <cstdio>
#include <vector>

namespace platform {
namespace {

using Rgb = std::array<uint8_t, 3>;

uint32_t le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Whether the header announces rows this reader takes, all inside the file
// and after the headers and the colour table.
bool readable(const BitmapHeader& h) {
  const bool knownForm =
      h.core || (h.headerBytes >= BitmapInfoHeaderBytes && h.headerBytes <= BitmapLargestHeaderBytes);
  const bool paletted = h.bits == 1 || h.bits == 4 || h.bits == 8;
  if (!h.whole || !knownForm || (paletted && h.coloursUsed > (1u << h.bits)) ||
      int64_t(h.pixelOffset) < h.colourTableEnd())
    return false;
  const bool form = h.compression == BitmapRgb ||
                    (h.compression == BitmapBitfields && (h.bits == 16 || h.bits == 32) && !h.core);
  return h.planes == 1 && (paletted || h.bits == 16 || h.bits == 24 || h.bits == 32) && form && h.width > 0 &&
         h.height > 0 && h.width <= BitmapSideLimit && h.height <= BitmapSideLimit &&
         int64_t(h.pixelOffset) + h.pixelBytes() <= h.fileBytes;
}

// One colour of a masked pixel, widened or narrowed to 8 bits.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;  // of the mask's lowest bit
  int bits = 0;   // the mask's width

  explicit Channel(uint32_t m) : mask(m), shift(m ? std::countr_zero(m) : 0), bits(std::popcount(m)) {}

  uint8_t of(uint32_t pixel) const {
    if (bits == 0) return 0;
    const uint32_t value = (pixel & mask) >> shift;
    if (bits >= 8) return uint8_t(value >> (bits - 8));
    uint32_t wide = 0;
    int filled = 0;
    for (; filled < 8; filled += bits) wide = wide << bits | value;
    return uint8_t(wide >> (filled - 8));
  }
};

// The colour masks of a 16- or 32-bit bitmap: red, green, blue.
std::array<uint32_t, 3> masksOf(const BitmapHeader& h, const std::vector<uint8_t>& file) {
  if (h.compression == BitmapBitfields) {
    // After a 40-byte header they follow it; larger headers hold them.
    const size_t at = BitmapFileHeaderBytes + BitmapInfoHeaderBytes;
    if (file.size() >= at + 12) return {le32(&file[at]), le32(&file[at + 4]), le32(&file[at + 8])};
    return {0, 0, 0};
  }
  if (h.bits == 16) return {0x7C00, 0x03E0, 0x001F};
  return {0x00FF0000, 0x0000FF00, 0x000000FF};
}

// The colour table of a bitmap of 8 bits or fewer (readable has found it
// before the pixels).
std::vector<Rgb> paletteOf(const BitmapHeader& h, const std::vector<uint8_t>& file) {
  const int64_t entryBytes = h.core ? 3 : 4;
  const int64_t wanted =
      h.coloursUsed == 0 || h.coloursUsed > (1u << h.bits) ? int64_t(1) << h.bits : int64_t(h.coloursUsed);
  const int64_t start = h.headersEnd();
  const int64_t end = std::min<int64_t>(int64_t(h.pixelOffset), int64_t(file.size()));
  std::vector<Rgb> palette;
  for (int64_t i = 0; i < wanted && start + (i + 1) * entryBytes <= end; ++i) {
    const uint8_t* e = &file[size_t(start + i * entryBytes)];
    palette.push_back({e[2], e[1], e[0]});  // stored blue, green, red
  }
  return palette;
}

}  // namespace

std::optional<RgbImage> readBitmap(const char* path) {
  // Opened the content's checked way: a regular file only, never waiting.
  ContentFile file = openContentFile(path);
  const int64_t size = file ? openFileBytes(file.get()) : -1;
  if (size < int64_t(BitmapSidesBytes)) return std::nullopt;
  // The sides are judged before the whole file is read or anything is made for it.
  std::vector<uint8_t> bytes(BitmapFileHeaderBytes + BitmapLargestHeaderBytes);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.get()));
  std::optional<BitmapHeader> header = parseBitmapHeader(bytes.data(), bytes.size(), size);
  if (!header || !readable(*header)) return std::nullopt;
  const size_t got = bytes.size();
  bytes.resize(static_cast<size_t>(size));
  if (std::fread(bytes.data() + got, 1, bytes.size() - got, file.get()) != bytes.size() - got)
    return std::nullopt;
  const BitmapHeader& h = *header;

  const std::vector<Rgb> palette = h.bits <= 8 ? paletteOf(h, bytes) : std::vector<Rgb>();
  const std::array<uint32_t, 3> masks =
      h.bits == 16 || h.bits == 32 ? masksOf(h, bytes) : std::array<uint32_t, 3>{};
  const Channel red(masks[0]), green(masks[1]), blue(masks[2]);

  RgbImage image;
  image.width = int32_t(h.width);
  image.height = int32_t(h.height);
  image.bytes.resize(size_t(h.width) * size_t(h.height) * 3);
  for (int64_t row = 0; row < h.height; ++row) {  // row 0 is the picture's bottom row
    const int64_t stored = h.topDown ? h.height - 1 - row : row;
    const uint8_t* in = &bytes[size_t(int64_t(h.pixelOffset) + stored * h.rowBytes())];
    uint8_t* out = &image.bytes[size_t(row * h.width * 3)];
    for (int64_t x = 0; x < h.width; ++x, out += 3) {
      Rgb colour{0, 0, 0};
      if (h.bits <= 8) {
        const int64_t bit = x * h.bits;
        const uint32_t index = (in[bit / 8] >> (8 - h.bits - bit % 8)) & ((1u << h.bits) - 1);
        if (index < palette.size()) colour = palette[index];
      } else if (h.bits == 24) {
        colour = {in[x * 3 + 2], in[x * 3 + 1], in[x * 3]};
      } else {
        const uint32_t pixel =
            h.bits == 16 ? uint32_t(in[x * 2]) | uint32_t(in[x * 2 + 1]) << 8 : le32(&in[x * 4]);
        colour = {red.of(pixel), green.of(pixel), blue.of(pixel)};
      }
      out[0] = colour[0];
      out[1] = colour[1];
      out[2] = colour[2];
    }
  }
  return image;
}

}  // namespace platform
