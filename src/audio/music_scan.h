// music_scan.h - a music file judged whole, for content checks: what a
// file is when the music stream does not play it, and, when it does, what
// decoding it from end to end finds that a player meets only as it goes:
// holes where Ogg pages are damaged or missing, a WAV header that claims
// more samples than the file holds, music that is silent throughout.
//
// Not here: playing (music_stream.h), what a check makes of the findings.
// Depends on music_stream.h (the same opening and decoding as playing).
#pragma once

#include "audio/music_stream.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// What a file's first bytes say it is, for one the stream does not play:
// "MP3", "FLAC", "Ogg Opus", "AIFF", "a WAV of 24-bit PCM samples", ...
// Empty when they match nothing known here, or a form the stream plays.
std::string foreignMusicFormat(const unsigned char* bytes, size_t size);

// Where an Ogg stream was damaged: a page whose checksum fails, bytes that
// are no page, or pages missing from the sequence.
struct OggHole {
  uint64_t byte = 0;   // offset of the damaged page (of the page after the gap when pages are missing)
  uint64_t frame = 0;  // the stream's frame at the last good page before it
};

// The pages of an Ogg file, walked one by one. A file cut short ends in a
// page that is not whole, or after a whole page that does not mark the
// stream's end; neither is a hole.
struct OggPages {
  uint32_t pages = 0;          // well-formed pages with a good checksum
  std::vector<OggHole> holes;  // damaged stretches followed by good pages, in order; one per run
  bool endMarked = false;      // the last good page is marked as the end of its stream
  uint64_t endFrame = 0;       // the stream's frame at the last good page
};
OggPages walkOggPages(const unsigned char* bytes, size_t size);

struct MusicScan {
  bool opened = false;  // the stream plays the file; else `error` says why
  std::string error;    // one line, as openMusicStream gives it
  std::string foreign;  // what the file is instead, when its first bytes tell
  MusicFormat format = MusicFormat::None;
  uint32_t frequency = 0;      // Hz
  uint64_t claimedFrames = 0;  // the length the file claims: a WAV's data chunk size, an Ogg's last page
  uint64_t decodedFrames = 0;  // the frames decoding it to its end gave
  std::vector<OggHole> holes;  // Ogg Vorbis: where its pages are damaged or missing
  bool cutShort = false;       // Ogg Vorbis: its last pages are missing (after `cutFrame`)
  uint64_t cutFrame = 0;
  uint32_t peak = 0;  // the largest sample magnitude decoded, 0 .. 32768
};

// Opens the file as openMusicStream does and decodes it whole.
MusicScan scanMusicFile(const char* path);

}  // namespace platform
