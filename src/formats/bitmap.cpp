// bitmap.cpp - the parse of a Windows bitmap file's header and the one
// decoder of its pixels, the same on every system (see bitmap.h).
#include "formats/bitmap.h"

#include "formats/bytes.h"

#include <algorithm>
#include <array>
#include <bit>

namespace formats {
namespace {

constexpr size_t V5ProfileFields = 112;  // the profile's offset and size, from the info header's start
constexpr int64_t MaskBytes = 12;        // red, green and blue masks after a 40-byte header's fields
constexpr int64_t AlphaMaskBytes = 16;   // the same with an alpha mask

using Rgb = std::array<uint8_t, 3>;

bool paletted(uint32_t bits) { return bits == 1 || bits == 4 || bits == 8; }

int64_t masksAfterInfoFields(const BitmapHeader& h) {
  if (h.core) return 0;
  if (h.compression == BitmapBitfields) return MaskBytes;
  if (h.compression == BitmapAlphaBitfields) return AlphaMaskBytes;
  return 0;
}

// One colour of a masked pixel, narrowed to its top 8 bits or widened to
// the full range (the pictures the Linux build has always shown: 5-5-5 and
// 5-6-5 bitmaps as SDL's loader widened them).
struct Channel {
  uint32_t mask = 0;
  int shift = 0;  // of the mask's lowest bit
  int bits = 0;   // the mask's width

  explicit Channel(uint32_t m) : mask(m), shift(m ? std::countr_zero(m) : 0), bits(std::popcount(m)) {}

  uint8_t of(uint32_t pixel) const {
    if (bits == 0) return 0;
    const uint32_t value = (pixel & mask) >> shift;
    if (bits >= 8) return uint8_t(value >> (bits - 8));
    return uint8_t(value * 255 / ((1u << bits) - 1));  // rounded down: 5 bits of 28 give 230
  }
};

// The colour masks of a 16- or 32-bit bitmap: red, green, blue. Bit-field
// masks follow the 40 bytes of info fields in every header form (larger
// headers hold them there); bitmapRefusal has found them before the rows.
std::array<uint32_t, 3> masksOf(const BitmapHeader& h, const uint8_t* file) {
  if (h.compression == BitmapBitfields) {
    const uint8_t* at = file + BitmapFileHeaderBytes + BitmapInfoHeaderBytes;
    return {le32(at), le32(at + 4), le32(at + 8)};
  }
  if (h.bits == 16) return {0x7C00, 0x03E0, 0x001F};
  return {0x00FF0000, 0x0000FF00, 0x000000FF};
}

// The colour table of a bitmap of 8 bits or fewer: as many entries as it
// announces (all its bits index when 0), bitmapRefusal having found them
// before the rows.
std::vector<Rgb> paletteOf(const BitmapHeader& h, const uint8_t* file) {
  const int64_t entryBytes = h.core ? 3 : 4;
  const int64_t entries = (h.colourTableEnd() - h.headersEnd()) / entryBytes;
  std::vector<Rgb> palette;
  for (int64_t i = 0; i < entries; ++i) {
    const uint8_t* e = file + h.headersEnd() + i * entryBytes;
    palette.push_back({e[2], e[1], e[0]});  // stored blue, green, red
  }
  return palette;
}

}  // namespace

int64_t BitmapHeader::headersEnd() const {
  int64_t end = int64_t(BitmapFileHeaderBytes) + headerBytes;
  if (headerBytes == BitmapInfoHeaderBytes) end += masksAfterInfoFields(*this);
  return end;
}

int64_t BitmapHeader::colourTableEnd() const {
  if (bits > 8) return headersEnd();
  const int64_t colours = coloursUsed == 0 ? int64_t(1) << bits : int64_t(coloursUsed);
  return headersEnd() + colours * (core ? 3 : 4);
}

int64_t BitmapHeader::rowsMayStart() const {
  if (bits <= 8) return colourTableEnd();
  const int64_t fields = core ? BitmapCoreHeaderBytes : BitmapInfoHeaderBytes;
  return int64_t(BitmapFileHeaderBytes) + fields + masksAfterInfoFields(*this);
}

std::optional<BitmapHeader> parseBitmapHeader(const uint8_t* bytes, size_t count, int64_t fileBytes) {
  if (count < BitmapSidesBytes || bytes[0] != 'B' || bytes[1] != 'M') return std::nullopt;
  BitmapHeader header;
  header.fileBytes = fileBytes;
  header.pixelOffset = le32(bytes + 10);
  const uint8_t* info = bytes + BitmapFileHeaderBytes;
  header.headerBytes = le32(info);
  header.core = header.headerBytes == BitmapCoreHeaderBytes;
  if (header.core) {
    header.width = le16(info + 4);
    header.height = le16(info + 6);
    header.planes = le16(info + 8);
    header.bits = le16(info + 10);
    header.whole = true;
    return header;
  }
  header.width = int32_t(le32(info + 4));
  const int64_t height = int32_t(le32(info + 8));
  header.topDown = height < 0;
  header.height = height < 0 ? -height : height;
  if (header.headerBytes < BitmapInfoHeaderBytes || count < BitmapFileHeaderBytes + BitmapInfoHeaderBytes)
    return header;
  header.whole = true;
  header.planes = le16(info + 12);
  header.bits = le16(info + 14);
  header.compression = le32(info + 16);
  header.coloursUsed = le32(info + 32);
  if (header.headerBytes >= BitmapLargestHeaderBytes &&
      count >= BitmapFileHeaderBytes + BitmapLargestHeaderBytes) {
    header.profileOffset = int64_t(BitmapFileHeaderBytes) + le32(info + V5ProfileFields);
    header.profileBytes = le32(info + V5ProfileFields + 4);
  }
  return header;
}

BitmapRefusal bitmapRefusal(const BitmapHeader& h) {
  const bool knownForm =
      h.core || (h.headerBytes >= BitmapInfoHeaderBytes && h.headerBytes <= BitmapLargestHeaderBytes);
  if (!knownForm) return BitmapRefusal::UnknownHeader;
  if (!h.whole ||
      h.fileBytes < int64_t(BitmapFileHeaderBytes) + std::min(h.headerBytes, BitmapInfoHeaderBytes))
    return BitmapRefusal::HeaderCut;
  if (h.planes != 1) return BitmapRefusal::Planes;
  if (!paletted(h.bits) && h.bits != 16 && h.bits != 24 && h.bits != 32) return BitmapRefusal::Depth;
  if (h.compression == BitmapBitfields && (h.core || (h.bits != 16 && h.bits != 32)))
    return BitmapRefusal::Depth;
  if (h.compression != BitmapRgb && h.compression != BitmapBitfields) return BitmapRefusal::Compression;
  if (h.width <= 0 || h.height <= 0 || h.width > BitmapSideLimit || h.height > BitmapSideLimit)
    return BitmapRefusal::Sides;
  if (paletted(h.bits) && h.coloursUsed > (1u << h.bits)) return BitmapRefusal::ColourTable;
  if (int64_t(h.pixelOffset) < h.rowsMayStart()) return BitmapRefusal::RowsInsideHeader;
  if (int64_t(h.pixelOffset) + h.pixelBytes() > h.fileBytes) return BitmapRefusal::RowsPastEnd;
  return BitmapRefusal::None;
}

std::optional<RgbImage> decodeBitmap(const uint8_t* bytes, size_t count) {
  const std::optional<BitmapHeader> header = parseBitmapHeader(bytes, count, int64_t(count));
  if (!header || bitmapRefusal(*header) != BitmapRefusal::None) return std::nullopt;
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
    const uint8_t* in = bytes + int64_t(h.pixelOffset) + stored * h.rowBytes();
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
        const uint32_t pixel = h.bits == 16 ? le16(&in[x * 2]) : le32(&in[x * 4]);
        colour = {red.of(pixel), green.of(pixel), blue.of(pixel)};
      }
      out[0] = colour[0];
      out[1] = colour[1];
      out[2] = colour[2];
    }
  }
  return image;
}

}  // namespace formats
