// bmp_files.h - writes small Windows bitmap files for the reader's tests:
// 1, 4 and 8 bits with a palette, 16 bits (5-5-5), 24 and 32 bits, with the
// info header (bottom-up or top-down) or the core header.
#pragma once

#include "formats/bytes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace testbmp {

using Rgb = std::array<uint8_t, 3>;

struct Form {
  int bits;         // 1, 4, 8, 16, 24 or 32
  bool coreHeader;  // the 12-byte header form (1, 4, 8 and 24 bits only)
  bool topDown;     // rows stored top row first (info header only)
};

using formats::appendLe16;
using formats::appendLe32;

// The file's bytes for a picture given top row first.
inline std::vector<uint8_t> encode(const std::vector<Rgb>& pixels, int width, int height, Form form) {
  std::vector<Rgb> palette;
  if (form.bits <= 8)
    for (const Rgb& p : pixels)
      if (std::find(palette.begin(), palette.end(), p) == palette.end()) palette.push_back(p);
  const size_t paletteEntries = form.bits <= 8 ? size_t(1) << form.bits : 0;
  const size_t entryBytes = form.coreHeader ? 3 : 4;
  const size_t headerBytes = form.coreHeader ? 12 : 40;
  const size_t rowBytes = (size_t(width) * size_t(form.bits) + 31) / 32 * 4;
  const size_t dataOffset = 14 + headerBytes + paletteEntries * entryBytes;

  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  appendLe32(out, uint32_t(dataOffset + rowBytes * size_t(height)));
  appendLe32(out, 0);
  appendLe32(out, uint32_t(dataOffset));
  if (form.coreHeader) {
    appendLe32(out, 12);
    appendLe16(out, uint32_t(width));
    appendLe16(out, uint32_t(height));
    appendLe16(out, 1);
    appendLe16(out, uint32_t(form.bits));
  } else {
    appendLe32(out, 40);
    appendLe32(out, uint32_t(width));
    appendLe32(out, uint32_t(form.topDown ? -height : height));
    appendLe16(out, 1);
    appendLe16(out, uint32_t(form.bits));
    appendLe32(out, 0);  // BI_RGB
    appendLe32(out, uint32_t(rowBytes * size_t(height)));
    appendLe32(out, 2835);
    appendLe32(out, 2835);
    appendLe32(out, uint32_t(paletteEntries));
    appendLe32(out, 0);
  }
  for (size_t i = 0; i < paletteEntries; ++i) {
    const Rgb c = i < palette.size() ? palette[i] : Rgb{0, 0, 0};
    out.push_back(c[2]);
    out.push_back(c[1]);
    out.push_back(c[0]);
    if (!form.coreHeader) out.push_back(0);
  }
  for (int stored = 0; stored < height; ++stored) {
    const int row = form.topDown ? stored : height - 1 - stored;  // picture row, top = 0
    std::vector<uint8_t> bytes(rowBytes, 0);
    for (int x = 0; x < width; ++x) {
      const Rgb& c = pixels[size_t(row) * size_t(width) + size_t(x)];
      const size_t index = size_t(std::find(palette.begin(), palette.end(), c) - palette.begin());
      switch (form.bits) {
        case 1: bytes[size_t(x) / 8] |= uint8_t(index << (7 - x % 8)); break;
        case 4: bytes[size_t(x) / 2] |= uint8_t(index << (x % 2 ? 0 : 4)); break;
        case 8: bytes[size_t(x)] = uint8_t(index); break;
        case 16: {
          const uint32_t v = uint32_t(c[0] >> 3) << 10 | uint32_t(c[1] >> 3) << 5 | uint32_t(c[2] >> 3);
          bytes[size_t(x) * 2] = uint8_t(v);
          bytes[size_t(x) * 2 + 1] = uint8_t(v >> 8);
          break;
        }
        default: {
          const size_t at = size_t(x) * size_t(form.bits / 8);
          bytes[at] = c[2];
          bytes[at + 1] = c[1];
          bytes[at + 2] = c[0];
          break;
        }
      }
    }
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

inline void write(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void writeBmp(const std::string& path, const std::vector<Rgb>& pixels, int width, int height,
                     Form form = {24, false, false}) {
  write(path, encode(pixels, width, height, form));
}

// What the reader must give for a picture given top row first: RGB bytes,
// bottom row first, no gaps.
inline std::vector<uint8_t> bottomRowFirst(const std::vector<Rgb>& pixels, int width, int height) {
  std::vector<uint8_t> bytes;
  for (int row = height - 1; row >= 0; --row)
    for (int x = 0; x < width; ++x)
      for (uint8_t b : pixels[size_t(row) * size_t(width) + size_t(x)]) bytes.push_back(b);
  return bytes;
}

}  // namespace testbmp
