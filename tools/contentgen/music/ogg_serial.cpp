// ogg_serial.cpp - setOggSerialInBytes, setOggSerial: the page walk, with
// the page's length and checksum of the program's own Ogg code
// (formats/ogg.h).
#include "music/ogg_serial.h"

#include "formats/bytes.h"
#include "formats/ogg.h"

#include <cstdio>
#include <memory>

namespace music {

namespace {

constexpr long MaxFileBytes = 1L << 30;  // more than a piece of music needs

}  // namespace

bool setOggSerialInBytes(std::string& bytes, uint32_t serial, std::string& error) {
    // First the whole walk, so nothing changes unless every page is sound.
    std::string out = bytes;
    // Stays valid for the whole walk because `out` is never resized; the edits below overwrite
    // bytes in place.
    uint8_t* data = reinterpret_cast<uint8_t*>(out.data());
    std::size_t at = 0;
    uint32_t streamSerial = 0;
    while (at < out.size()) {
        if (!formats::oggPageStarts(data, out.size(), at)) {
            error = "not an Ogg page at byte " + std::to_string(at);
            return false;
        }
        // A zero length must stop here, since adding it to `at` would repeat the same page
        // forever.
        const std::size_t size = formats::oggPageLength(data, out.size(), at);
        if (size == 0) {
            error = "Ogg page cut short at byte " + std::to_string(at);
            return false;
        }
        const uint32_t pageSerial = formats::le32(data + at + formats::OggSerialAt);
        // Pages have nonzero length, so `at` is 0 for the first page alone. A 58-byte first page
        // puts the second at 58, whose serial must match the one kept here.
        if (at == 0) streamSerial = pageSerial;
        if (pageSerial != streamSerial) {
            error = "more than one Ogg stream (a second serial at byte " + std::to_string(at) + ")";
            return false;
        }
        formats::storeLe32(data + at + formats::OggSerialAt, serial);
        // Must follow the serial store: an Ogg checksum covers the page header, serial included.
        formats::storeLe32(data + at + formats::OggChecksumAt, formats::oggPageChecksum(data + at, size));
        at += size;
    }
    // Empty input never enters the loop, so it is refused here.
    if (out.empty()) {
        error = "no Ogg page";
        return false;
    }
    bytes.swap(out);
    return true;
}

bool setOggSerial(const std::string& path, uint32_t serial, std::string& error) {
    using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;
    std::string bytes;
    {
        // The inner scope closes this read handle before the same path is reopened for writing.
        File file(std::fopen(path.c_str(), "rb"), &std::fclose);
        if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) {
            error = "cannot read " + path;
            return false;
        }
        const long size = std::ftell(file.get());
        if (size < 0 || size > MaxFileBytes || std::fseek(file.get(), 0, SEEK_SET) != 0) {
            error = "cannot read " + path;
            return false;
        }
        bytes.resize(std::size_t(size));
        if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
            error = "cannot read " + path;
            return false;
        }
    }
    // Runs before the "wb" open, which truncates, so a refused file keeps its contents on disk.
    if (!setOggSerialInBytes(bytes, serial, error)) {
        error = path + ": " + error;
        return false;
    }
    File file(std::fopen(path.c_str(), "wb"), &std::fclose);
    // Buffered bytes may fail only at the flush in fclose, so its result counts too. `release`
    // gives up ownership first, which prevents a second close by the deleter.
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() ||
        std::fclose(file.release()) != 0) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace music
