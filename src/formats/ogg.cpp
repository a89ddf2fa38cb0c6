// ogg.cpp - the Ogg page's length and checksum (see ogg.h).
#include "formats/ogg.h"

#include <array>
#include <cstring>

namespace formats {
namespace {

// Measures, finds and checksums Ogg pages in a byte buffer; the length relies on the header test,
// and the checksum takes one step a byte through this compile-time table.
constexpr std::array<uint32_t, 256> ChecksumTable = [] {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t r = i << 24;
    for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
    t[i] = r;
  }
  return t;
}();

}  // namespace

bool oggPageStarts(const uint8_t* bytes, size_t size, size_t at) {
  // Tested first because size - at is unsigned and would wrap for an offset past the end.
  return at <= size && size - at >= OggPageHeaderBytes && std::memcmp(bytes + at, "OggS", 4) == 0 &&
         bytes[at + 4] == 0;
}

size_t oggPageLength(const uint8_t* bytes, size_t size, size_t at) {
  if (!oggPageStarts(bytes, size, at)) return 0;
  const size_t segments = bytes[at + OggSegmentsAt];
  // The segment table must lie inside the buffer before the loop reads it.
  if (size - at < OggPageHeaderBytes + segments) return 0;
  size_t length = OggPageHeaderBytes + segments;
  // Two segments of 255 and 10 bytes give 27 + 2 + 265 = 294.
  for (size_t i = 0; i < segments; ++i) length += bytes[at + OggPageHeaderBytes + i];
  return length <= size - at ? length : 0;
}

size_t nextOggCapture(const uint8_t* bytes, size_t size, size_t from) {
  for (; from + 4 <= size; ++from)
    if (bytes[from] == 'O' && std::memcmp(bytes + from, "OggS", 4) == 0) return from;
  return size;
}

uint32_t oggPageChecksum(const uint8_t* page, size_t length) {
  uint32_t crc = 0;
  for (size_t i = 0; i < length; ++i) {
    // Zeros here let a page be summed before or after its checksum is stored.
    const uint8_t byte = (i >= OggChecksumAt && i < OggChecksumAt + 4) ? 0 : page[i];
    crc = (crc << 8) ^ ChecksumTable[((crc >> 24) ^ byte) & 0xFF];
  }
  return crc;
}

}  // namespace formats
