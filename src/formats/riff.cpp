// riff.cpp - the chunk walk of a RIFF file (see riff.h).
#include "formats/riff.h"

#include "formats/bytes.h"

#include <cstring>

namespace formats {
namespace {

std::optional<RiffChunk> chunkAt(const uint8_t* bytes, size_t size, size_t at) {
  // The first test keeps the unsigned subtraction from wrapping: an `at` of 26 in a 25-byte file
  // would otherwise seem to leave plenty of room.
  if (at > size || size - at < RiffChunkHeaderBytes) return std::nullopt;
  RiffChunk chunk;
  chunk.at = at;
  chunk.size = le32(bytes + at + 4);
  chunk.body = at + RiffChunkHeaderBytes;
  chunk.left = size - chunk.body;
  return chunk;
}

}  // namespace

bool isRiffForm(const uint8_t* bytes, size_t size, const char (&form)[5]) {
  // The size is tested first, so neither comparison reads past a short buffer.
  return size >= RiffHeaderBytes && std::memcmp(bytes, "RIFF", 4) == 0 &&
         std::memcmp(bytes + 8, form, 4) == 0;
}

bool RiffChunk::named(const uint8_t* bytes, const char (&name)[5]) const {
  // Unchecked: `bytes` must be the buffer the chunk was found in.
  return std::memcmp(bytes + at, name, 4) == 0;
}

std::optional<RiffChunk> firstRiffChunk(const uint8_t* bytes, size_t size) {
  return chunkAt(bytes, size, RiffHeaderBytes);
}

std::optional<RiffChunk> nextRiffChunk(const uint8_t* bytes, size_t size, const RiffChunk& chunk) {
  if (chunk.size > chunk.left) return std::nullopt;
  // A 5-byte body at 20 puts the next header at 20 + 5 + 1 = 26; if the file ends at 25, without
  // the pad byte, chunkAt returns nothing.
  return chunkAt(bytes, size, chunk.body + chunk.size + (chunk.size & 1));
}

}  // namespace formats
