// ogg.h - the Ogg page: its header fields, its length and its checksum.
//
// A page is the capture pattern "OggS", version 0, a 27-byte header, a
// segment table and the segments' bytes; its checksum is the CRC-32
// (polynomial 0x04C11DB7, unreflected, starting at 0) of the whole page with
// the checksum field counted as zeros. The music scan walks pages with
// these, the content tool renumbers its stream's pages, the test fixtures
// write pages. Not here: packets and codecs (stb_vorbis). Depends on nothing
// above the standard library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace formats {

constexpr size_t OggPageHeaderBytes = 27;  // "OggS" up to the segment count
constexpr size_t OggFlagsAt = 5;           // offsets within the page header
constexpr size_t OggGranuleAt = 6;
constexpr size_t OggSerialAt = 14;
constexpr size_t OggSequenceAt = 18;
constexpr size_t OggChecksumAt = 22;
constexpr size_t OggSegmentsAt = 26;
constexpr uint8_t OggEndOfStream = 0x04;  // flag of a stream's last page

// Whether a page header (capture pattern, version 0, the 27 bytes) starts at `at`.
bool oggPageStarts(const uint8_t* bytes, size_t size, size_t at);

// The whole page's length at `at`, 0 when the bytes there are no page or
// the file ends inside it.
size_t oggPageLength(const uint8_t* bytes, size_t size, size_t at);

// Where the next capture pattern at or after `from` starts; `size` when none does.
size_t nextOggCapture(const uint8_t* bytes, size_t size, size_t from);

// The checksum of the page of `length` bytes at `page`, its own field
// counted as zeros whatever it holds.
uint32_t oggPageChecksum(const uint8_t* page, size_t length);

}  // namespace formats
