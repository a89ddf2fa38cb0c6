// bitmap.h - Windows bitmap files: the header, the layout of the bytes it
// announces, and the one decoder every system reads bitmaps with.
//
// The header parse serves the decoder and the content check, which judges
// the header against the file's bytes. Both header forms: the 12-byte core
// header (16-bit sides) and the info headers of 40 bytes and more (32-bit
// sides, the sign of the height giving the row order), up to BITMAPV5HEADER
// with its colour profile.
// The decoder gives 24-bit RGB rows, bottom row first: 1, 4 and 8 bits
// through the colour table (3-byte entries after a core header, 4-byte after
// an info header; entries the table lacks are black), 16 and 32 bits through
// their colour masks (the bit-field masks, or 5-5-5 and 8-8-8 by default;
// fewer than 8 bits widened as value * 255 / its largest value, rounded
// down), 24 bits as stored; rows
// bottom-up or top-down. What it refuses, `bitmapRefusal` names; it never
// makes an image larger than the pixel bytes the file holds can fill.
// Not here: opening files (platform's readBitmap), judging a texture
// (checking/). Depends on nothing above the standard library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace formats {

constexpr uint32_t BitmapFileHeaderBytes = 14;      // 'BM', file size, reserved, pixel offset
constexpr uint32_t BitmapCoreHeaderBytes = 12;      // BITMAPCOREHEADER: 16-bit sides
constexpr uint32_t BitmapInfoHeaderBytes = 40;      // BITMAPINFOHEADER, the smallest with 32-bit sides
constexpr uint32_t BitmapLargestHeaderBytes = 124;  // BITMAPV5HEADER
constexpr uint32_t BitmapSidesBytes = 26;           // the file header and the sides of either header form
constexpr int64_t BitmapSideLimit = 32768;  // pixels: a larger side is no texture, and is never decoded

// The compression field's uncompressed forms (the others are run-length or
// embedded JPEG/PNG pictures).
constexpr uint32_t BitmapRgb = 0, BitmapBitfields = 3, BitmapAlphaBitfields = 6;

struct BitmapHeader {
  int64_t fileBytes = 0;     // the file's size
  uint32_t pixelOffset = 0;  // where the file header says the pixel rows start, from the file's start
  uint32_t headerBytes = 0;  // the info header's size field: 12 core, 40 to 124 info; others name no form
  bool core = false;         // the 12-byte core header
  int64_t width = 0;         // pixels as stored (core: 0 to 65535; info: signed)
  int64_t height = 0;        // pixels, the sign of an info header's height removed
  bool topDown = false;      // rows stored top row first (an info header's negative height)
  bool whole = false;        // the fields below were read: a core header, or 40 or more bytes of an info one
  uint32_t planes = 0;       // colour planes, 1 in every valid bitmap
  uint32_t bits = 0;         // bits a pixel
  uint32_t compression = BitmapRgb;
  uint32_t coloursUsed = 0;   // colour table entries; 0: as many as the bits index
  int64_t profileOffset = 0;  // a V5 header's colour profile, from the file's start; 0 none
  int64_t profileBytes = 0;

  // Bytes of one stored row (padded to 4 bytes) and of all rows.
  int64_t rowBytes() const { return (width * int64_t(bits) + 31) / 32 * 4; }
  int64_t pixelBytes() const { return rowBytes() * height; }
  // Where the headers end: the info header, plus the colour masks that
  // follow the 40-byte header of a bit-field bitmap.
  int64_t headersEnd() const;
  // Where the colour table of a bitmap of 8 bits or fewer ends (headersEnd
  // for the others).
  int64_t colourTableEnd() const;
  // The first byte the pixel rows may start at: after the colour table of a
  // bitmap of 8 bits or fewer, after the fields the decoder reads (the
  // 40-byte info fields and any colour masks) for the others, whose rows may
  // start inside a larger header's unused fields.
  int64_t rowsMayStart() const;
};

// The header in the first `count` bytes of a file of `fileBytes` bytes.
// Nothing when they do not start with 'BM' or end before the sides
// (BitmapSidesBytes); `whole` tells whether the rest was there. Values are as
// the file gives them: whether they decode is bitmapRefusal's judgement.
std::optional<BitmapHeader> parseBitmapHeader(const uint8_t* bytes, size_t count, int64_t fileBytes);

// Why the decoder refuses a bitmap with this header, from the header alone.
enum class BitmapRefusal {
  None,           // it decodes
  HeaderCut,      // the file ends inside the header
  UnknownHeader,  // a header size of no known form
  Planes,         // colour planes other than 1
  Depth,          // bits a pixel no bitmap has (or bit fields at 1 to 8 or 24 bits, or after a core header)
  Compression,    // run-length or embedded pictures, or a compression code of no form
  Sides,          // no width or height, or a side beyond BitmapSideLimit
  ColourTable,    // more colours than the bits index
  RowsInsideHeader,  // rows said to start inside the headers or the colour table
  RowsPastEnd,       // the rows the sides announce end past the file
};
BitmapRefusal bitmapRefusal(const BitmapHeader& header);

// A picture as 24-bit RGB: R, G, B per pixel, rows with no gap bytes, the
// bottom row of the picture first.
struct RgbImage {
  int32_t width = 0;           // pixels
  int32_t height = 0;          // pixels
  std::vector<uint8_t> bytes;  // width * height * 3
};

// Decodes the whole bitmap file in `bytes`; nothing when it is no bitmap or
// bitmapRefusal refuses its header.
std::optional<RgbImage> decodeBitmap(const uint8_t* bytes, size_t count);

}  // namespace formats
