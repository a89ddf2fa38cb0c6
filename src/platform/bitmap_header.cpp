// bitmap_header.cpp - the parse of a Windows bitmap file's header, the same
// on every system (see bitmap_header.h).
#include "platform/bitmap_header.h"

#include "platform/platform.h"
#include "platform/text_file.h"

#include <cstdio>

namespace platform {
namespace {

constexpr size_t V5ProfileFields = 112;  // the profile's offset and size, from the info header's start

// Built from single bytes, so the value is the same on a host of either byte order and p needs no
// alignment.
uint32_t le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t le32(const uint8_t* p) { return le16(p) | le16(p + 2) << 16; }

}  // namespace

int64_t BitmapHeader::headersEnd() const {
  int64_t end = int64_t(BitmapFileHeaderBytes) + headerBytes;
  // Only the plain info header has its colour masks after it: three of 4 bytes, or four with
  // alpha, which push the colour table back.
  if (headerBytes == BitmapInfoHeaderBytes && compression == BitmapBitfields) end += 12;
  if (headerBytes == BitmapInfoHeaderBytes && compression == BitmapAlphaBitfields) end += 16;
  return end;
}

int64_t BitmapHeader::colourTableEnd() const {
  if (bits > 8) return headersEnd();
  // Zero colours used means a full table: at 8 bits, 256 entries, or 1024 bytes at 4 each. The
  // 64-bit sum holds even a huge count from the file.
  const int64_t colours = coloursUsed == 0 ? int64_t(1) << bits : int64_t(coloursUsed);
  return headersEnd() + colours * (core ? 3 : 4);
}

std::optional<BitmapHeader> parseBitmapHeader(const uint8_t* bytes, size_t count, int64_t fileBytes) {
  // This length must cover the reads up to the next check of count, which reach info + 11.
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
  // Widened before the sign is dropped, so that even -2147483648 can be negated; -480 gives
  // topDown and height 480.
  const int64_t height = int32_t(le32(info + 8));
  header.topDown = height < 0;
  header.height = height < 0 ? -height : height;
  // A short header still gives its sides, but whole is not set here.
  if (header.headerBytes < BitmapInfoHeaderBytes || count < BitmapFileHeaderBytes + BitmapInfoHeaderBytes)
    return header;
  header.whole = true;
  header.planes = le16(info + 12);
  header.bits = le16(info + 14);
  header.compression = le32(info + 16);
  header.coloursUsed = le32(info + 32);
  // headerBytes is only the file's claim, so count must also show that the profile fields were
  // read.
  if (header.headerBytes >= BitmapLargestHeaderBytes &&
      count >= BitmapFileHeaderBytes + BitmapLargestHeaderBytes) {
    header.profileOffset = int64_t(BitmapFileHeaderBytes) + le32(info + V5ProfileFields);
    header.profileBytes = le32(info + V5ProfileFields + 4);
  }
  return header;
}

std::optional<BitmapHeader> readBitmapHeader(const char* path) {
  const ContentFile file = openContentFile(path);
  // A file that did not open takes the same -1 path as an unknown size.
  const int64_t size = file ? openFileBytes(file.get()) : -1;
  if (size < 0) return std::nullopt;
  uint8_t bytes[BitmapFileHeaderBytes + BitmapLargestHeaderBytes] = {};
  const size_t got = std::fread(bytes, 1, sizeof bytes, file.get());
  return parseBitmapHeader(bytes, got, size);
}

}  // namespace platform
