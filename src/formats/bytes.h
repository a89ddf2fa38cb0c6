// bytes.h - little-endian fields of the file formats: read from bytes,
// stored into them, appended to them.
//
// Every reader of a binary format here (bitmaps, Ogg pages, RIFF chunks, the
// music stream) and the writers of the content tool and the test fixtures
// take their fields through these. The caller has checked that the bytes are
// there. Not here: big-endian fields (the LWO reader's own), bounds checks.
// Depends on nothing.
#pragma once

#include <cstdint>

namespace formats {

constexpr uint32_t le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
constexpr uint32_t le32(const uint8_t* p) { return le16(p) | le16(p + 2) << 16; }
constexpr uint64_t le64(const uint8_t* p) { return uint64_t(le32(p)) | uint64_t(le32(p + 4)) << 32; }

constexpr void storeLe32(uint8_t* p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(value >> (8 * i));
}

// Appended to a string or vector of bytes, as the writers make files.
template <class Bytes>
void appendLe16(Bytes& out, uint32_t value) {
  out.push_back(typename Bytes::value_type(value & 0xFF));
  out.push_back(typename Bytes::value_type(value >> 8 & 0xFF));
}
template <class Bytes>
void appendLe32(Bytes& out, uint32_t value) {
  appendLe16(out, value & 0xFFFF);
  appendLe16(out, value >> 16);
}

}  // namespace formats
