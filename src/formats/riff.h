// riff.h - the chunk walk of a RIFF file (WAVE, AVI): after the 12-byte
// "RIFF", size and form type, chunks of an 8-byte header (a four-letter
// name, the body's length) and a body padded to an even length.
//
// The walk stops at a chunk shorter than its header, or after a chunk whose
// body the file does not hold (it is still given, with `left` telling what
// there is: writers that never came back to fill in a size leave such a
// last chunk). The music stream and the music scan walk WAV files with it.
// Not here: what a chunk's body means. Depends on nothing above the
// standard library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace formats {

constexpr size_t RiffHeaderBytes = 12;      // "RIFF", the size, the form type; the first chunk follows
constexpr size_t RiffChunkHeaderBytes = 8;  // the name and the body's length

// Whether the bytes are a RIFF file of the form named ("WAVE", "AVI ").
bool isRiffForm(const uint8_t* bytes, size_t size, const char (&form)[5]);

struct RiffChunk {
  size_t at = 0;      // the chunk's header, from the file's start
  uint32_t size = 0;  // the body's length as the header gives it
  size_t body = 0;    // where the body starts
  size_t left = 0;    // the file's bytes from the body on (the size may claim more)

  bool named(const uint8_t* bytes, const char (&name)[5]) const;
};

// The first chunk of a RIFF file; nothing when none fits.
std::optional<RiffChunk> firstRiffChunk(const uint8_t* bytes, size_t size);
// The chunk after `chunk`; nothing when `chunk`'s body runs past the end or
// no whole header follows it.
std::optional<RiffChunk> nextRiffChunk(const uint8_t* bytes, size_t size, const RiffChunk& chunk);

}  // namespace formats
