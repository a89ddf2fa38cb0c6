// music_scan.cpp - what a music file is, and what decoding it whole finds.
//
// The Ogg walk checks each page's capture pattern, checksum and sequence
// number (the page's fields: formats/ogg.h), the way a demuxer meets them;
// stb_vorbis, which plays the pages, skips what it cannot read without
// saying so.
// Not here: playing (music_stream.cpp). Depends on music_stream.h, the Ogg
// and RIFF walks of formats/ and openContentFile.
#include "audio/music_scan.h"

#include "formats/bytes.h"
#include "formats/ogg.h"
#include "formats/riff.h"
#include "platform/text_file.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <map>

namespace platform {

namespace {

using namespace formats;

constexpr size_t HeadBytes = 4096;      // read to tell a foreign format (a MOD's tag is at 1080)
constexpr size_t ScanFrames = 1 << 14;  // frames decoded at a time

bool startsWith(const unsigned char* bytes, size_t size, size_t at, const char* tag) {
  const size_t n = std::strlen(tag);
  return size >= at + n && std::memcmp(bytes + at, tag, n) == 0;
}

// What a RIFF WAVE file that the stream does not play holds, from its format chunk.
std::string foreignWave(const unsigned char* bytes, size_t size) {
  for (std::optional<RiffChunk> chunk = firstRiffChunk(bytes, size); chunk;
       chunk = nextRiffChunk(bytes, size, *chunk)) {
    const uint32_t length = chunk->size;
    if (chunk->named(bytes, "fmt ") && length >= 16 && chunk->left >= 16) {
      const unsigned char* body = bytes + chunk->body;
      uint16_t tag = uint16_t(le16(body));
      const uint16_t bits = uint16_t(le16(body + 14));
      constexpr uint16_t Extensible = 0xFFFE;  // the real tag opens the sub-format GUID
      if (tag == Extensible && length >= 40 && chunk->left >= 26) tag = uint16_t(le16(body + 24));
      switch (tag) {
        case 1: return bits == 16 ? std::string() : "a WAV of " + std::to_string(bits) + "-bit PCM samples";
        case 2: return "a WAV of Microsoft ADPCM";
        case 3: return "a WAV of " + std::to_string(bits) + "-bit float samples";
        case 6: return "a WAV of A-law samples";
        case 7: return "a WAV of mu-law samples";
        case 0x11: return "a WAV of IMA ADPCM";
        case 0x55: return "MP3 in a WAV file";
        default: return "a WAV of format " + std::to_string(tag);
      }
    }
  }
  return "";
}

}  // namespace

std::string foreignMusicFormat(const unsigned char* bytes, size_t size) {
  if (!bytes) return "";
  auto at0 = [&](const char* tag) { return startsWith(bytes, size, 0, tag); };
  if (isRiffForm(bytes, size, "WAVE")) return foreignWave(bytes, size);
  if (isRiffForm(bytes, size, "AVI ")) return "an AVI video";
  if (at0("OggS")) {
    // The first page's first packet names the codec; a file that ends
    // before it names none (it is cut short, not of another codec).
    constexpr size_t CodecNameBytes = 8;  // the longest name below
    const size_t body = size > OggSegmentsAt ? OggPageHeaderBytes + bytes[OggSegmentsAt] : size;
    if (body + CodecNameBytes > size) return "";
    if (startsWith(bytes, size, body, "\x01vorbis")) return "";
    if (startsWith(bytes, size, body, "OpusHead")) return "Ogg Opus";
    if (startsWith(bytes, size, body,
                   "\x7F"
                   "FLAC"))
      return "Ogg FLAC";
    if (startsWith(bytes, size, body, "Speex   ")) return "Ogg Speex";
    if (startsWith(bytes, size, body, "\x80theora")) return "an Ogg Theora video";
    return "an Ogg file of another codec than Vorbis";
  }
  if (at0("ID3")) return "MP3";  // an ID3v2 tag opens most MP3 files
  if (at0("fLaC")) return "FLAC";
  if (at0("FORM") && (startsWith(bytes, size, 8, "AIFF") || startsWith(bytes, size, 8, "AIFC")))
    return "AIFF";
  if (at0("MThd")) return "MIDI";
  if (at0("Extended Module: ")) return "an XM tracker module";
  if (at0("IMPM")) return "an IT tracker module";
  if (startsWith(bytes, size, 44, "SCRM")) return "an S3M tracker module";
  if (startsWith(bytes, size, 1080, "M.K.")) return "a MOD tracker module";
  if (at0("MAC ")) return "Monkey's Audio";
  if (at0("wvpk")) return "WavPack";
  if (at0("#!AMR")) return "AMR";
  if (at0(".snd")) return "Sun/NeXT audio";
  if (at0("\x30\x26\xB2\x75\x8E\x66\xCF\x11")) return "WMA (ASF)";
  if (startsWith(bytes, size, 4, "ftyp")) return "MP4/M4A (AAC)";
  if (size >= 2 && bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0) {
    // A frame sync: MPEG audio, or AAC in ADTS frames (layer bits 00).
    if ((bytes[1] & 0x06) == 0) return "AAC (ADTS)";
    return (bytes[1] & 0x06) == 0x02 ? "MP3" : "MPEG audio (layer I or II)";
  }
  return "";
}

OggPages walkOggPages(const unsigned char* bytes, size_t size) {
  OggPages walk;
  std::map<uint32_t, uint32_t> nextSequence;  // per stream serial
  uint64_t lastFrame = 0;                     // granule of the last good page
  bool inDamage = false;                      // within a run of bytes that are no good page
  for (size_t at = 0; at < size;) {
    const size_t length = oggPageLength(bytes, size, at);
    const bool good = length != 0 && oggPageChecksum(bytes + at, length) == le32(bytes + at + OggChecksumAt);
    if (!good) {
      if (!inDamage) walk.holes.push_back({at, lastFrame});
      inDamage = true;
      at = nextOggCapture(bytes, size, at + 1);
      continue;
    }
    const uint32_t serial = le32(bytes + at + OggSerialAt), sequence = le32(bytes + at + OggSequenceAt);
    const auto expected = nextSequence.find(serial);
    if (!inDamage && expected != nextSequence.end() && expected->second != sequence)
      walk.holes.push_back({at, lastFrame});  // whole pages missing, the bytes around them intact
    nextSequence[serial] = sequence + 1;
    inDamage = false;
    ++walk.pages;
    const uint64_t granule = le64(bytes + at + OggGranuleAt);
    if (granule != ~uint64_t(0)) lastFrame = granule;  // all ones: no packet ends on this page
    walk.endMarked = (bytes[at + OggFlagsAt] & OggEndOfStream) != 0;
    at += length;
  }
  // Damage that runs to the end is the end missing, not a hole.
  if (inDamage) walk.holes.pop_back();
  walk.endFrame = lastFrame;
  return walk;
}

MusicScan scanMusicFile(const char* path) {
  MusicScan scan;
  MusicStream stream;
  scan.opened = openMusicStream(stream, path, 0, 0, &scan.error);
  if (!scan.opened) {
    ContentFile file = path ? openContentFile(path) : ContentFile();
    if (file) {
      unsigned char head[HeadBytes];
      scan.foreign = foreignMusicFormat(head, std::fread(head, 1, sizeof head, file.get()));
    }
    return scan;
  }
  scan.format = stream.format;
  scan.frequency = stream.frequency;
  scan.claimedFrames = stream.claimedFrames;
  if (stream.format == MusicFormat::Vorbis) {
    const OggPages pages = walkOggPages(stream.bytes.data(), stream.bytes.size());
    scan.holes = pages.holes;
    scan.cutShort = !pages.endMarked;
    scan.cutFrame = pages.endFrame;
  }
  std::vector<int16_t> samples(ScanFrames * MusicChannels);
  for (size_t got; (got = readMusicFrames(stream, samples.data(), ScanFrames)) != 0;) {
    scan.decodedFrames += got;
    for (size_t i = 0; i < got * MusicChannels; ++i) {
      const uint32_t magnitude = uint32_t(std::abs(int32_t(samples[i])));
      if (magnitude > scan.peak) scan.peak = magnitude;
    }
  }
  return scan;
}

}  // namespace platform
