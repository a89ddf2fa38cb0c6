// bitmap_header.h - the header of a Windows bitmap file as the bitmap readers
// of every system read it, and the layout of the bytes it announces.
//
// One parse serves the readers (win32_bitmap.cpp lays GDI's input out by it,
// sdl_bitmap.cpp refuses by it what no system reads) and the content check,
// which judges the header against the file's bytes; a new system's reader
// starts from it. Both header forms: the 12-byte core header (16-bit sides)
// and the info headers of 40 bytes and more (32-bit sides, the sign of the
// height giving the row order), up to BITMAPV5HEADER with its colour profile.
// Not here: decoding pixels (each system's reader) or judging a texture
// (checking/). Depends on the checked opening of text_file.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform {

constexpr uint32_t BitmapFileHeaderBytes = 14;      // 'BM', file size, reserved, pixel offset
constexpr uint32_t BitmapCoreHeaderBytes = 12;      // BITMAPCOREHEADER: 16-bit sides
constexpr uint32_t BitmapInfoHeaderBytes = 40;      // BITMAPINFOHEADER, the smallest with 32-bit sides
constexpr uint32_t BitmapLargestHeaderBytes = 124;  // BITMAPV5HEADER
constexpr uint32_t BitmapSidesBytes = 26;           // the file header and the sides of either header form
constexpr int64_t BitmapSideLimit = 32768;  // pixels: a larger side is no texture, and no reader allocates it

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
};

// The header in the first `count` bytes of a file of `fileBytes` bytes.
// Nothing when they do not start with 'BM' or end before the sides
// (BitmapSidesBytes); `whole` tells whether the rest was there. Values are as
// the file gives them: whether a reader takes them is its own judgement.
std::optional<BitmapHeader> parseBitmapHeader(const uint8_t* bytes, size_t count, int64_t fileBytes);

// Reads the header of the bitmap file at path through the checked opening
// (a regular file only). Nothing when it cannot be opened or is no bitmap.
std::optional<BitmapHeader> readBitmapHeader(const char* path);

}  // namespace platform
