// bitmap_file.cpp - the bitmap reader of every system: a Windows bitmap file
// through the checked opening, decoded by the one decoder of formats/bitmap.h.
//
// The header is judged before the rest of the file is read, so that a
// header announcing more pixels than the file holds costs no more than its
// header's bytes. Not here: the format (formats/bitmap.cpp), opening checks'
// messages (the texture library). Depends on formats/bitmap.h and the checked
// opening of text_file.h.
#include "formats/bitmap.h"
#include "platform/platform.h"
#include "platform/text_file.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace platform {
namespace {

using formats::BitmapFileHeaderBytes;
using formats::BitmapLargestHeaderBytes;

// The header of an opened file, and its first bytes in `head`.
std::optional<BitmapHeader> headerOf(std::FILE* file, std::vector<uint8_t>& head) {
  const int64_t size = openFileBytes(file);
  if (size < 0) return std::nullopt;
  head.resize(BitmapFileHeaderBytes + BitmapLargestHeaderBytes);
  head.resize(std::fread(head.data(), 1, head.size(), file));
  return formats::parseBitmapHeader(head.data(), head.size(), size);
}

}  // namespace

std::optional<RgbImage> readBitmap(const char* path) {
  // Opened the content's checked way: a regular file only, never waiting.
  ContentFile file = openContentFile(path);
  if (!file) return std::nullopt;
  std::vector<uint8_t> bytes;
  const std::optional<BitmapHeader> header = headerOf(file.get(), bytes);
  if (!header || formats::bitmapRefusal(*header) != formats::BitmapRefusal::None) return std::nullopt;
  // The refusal has held the rows inside the file's size: the bytes up to
  // the rows' end are all there, and what follows them is not read.
  const size_t got = bytes.size();
  bytes.resize(std::max(got, size_t(int64_t(header->pixelOffset) + header->pixelBytes())));
  if (std::fread(bytes.data() + got, 1, bytes.size() - got, file.get()) != bytes.size() - got)
    return std::nullopt;
  return formats::decodeBitmap(bytes.data(), bytes.size());
}

std::optional<BitmapHeader> readBitmapHeader(const char* path) {
  const ContentFile file = openContentFile(path);
  if (!file) return std::nullopt;
  std::vector<uint8_t> head;
  return headerOf(file.get(), head);
}

}  // namespace platform
