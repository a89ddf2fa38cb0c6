// ogg_serial.h - one fixed serial number for a one-stream Ogg file.
//
// libsndfile gives every Ogg stream it writes a random serial number, so
// the same samples made different bytes on every run. setOggSerial writes
// the given serial into every page of a file that holds one logical stream
// and renews each page's checksum; the audio data is not touched. Files
// with several streams (chained or interleaved), and bytes that are not a
// whole sequence of Ogg pages, are refused and left as they were.
// Depends on formats/ogg.h.
#pragma once

#include <cstdint>
#include <string>

namespace music {

constexpr uint32_t FixedOggSerial = 0x766c6174;  // "talv" as stored, little-endian

// The same on bytes in memory; false with a reason, the bytes unchanged.
bool setOggSerialInBytes(std::string& bytes, uint32_t serial, std::string& error);

// Reads the file at `path`, sets its serial, writes it back.
bool setOggSerial(const std::string& path, uint32_t serial, std::string& error);

}  // namespace music
