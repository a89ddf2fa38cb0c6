// ogg_serial.cpp - setOggSerialInBytes, setOggSerial: the page walk and
// the Ogg checksum (CRC-32, polynomial 0x04C11DB7, not reflected, starting
// at 0, over the page with its checksum field zeroed).
#include "music/ogg_serial.h"

#include <array>
#include <cstdio>
#include <memory>

namespace music {

namespace {

constexpr std::size_t PageHeader = 27;  // bytes before the segment table
constexpr std::size_t SerialAt = 14;    // offsets within the page header
constexpr std::size_t ChecksumAt = 22;
constexpr std::size_t SegmentsAt = 26;
constexpr long MaxFileBytes = 1L << 30;  // more than a piece of music needs

// Entry i is what byte i leaves after its eight bits pass through the polynomial. For i = 1 the
// bit starts at 0x01000000, seven shifts bring it to 0x80000000, and the eighth shifts it out and
// leaves 0x04C11DB7. Built once, on the first call.
const std::array<uint32_t, 256>& crcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    return table;
}

uint32_t pageChecksum(const unsigned char* page, std::size_t size) {
    uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) crc = (crc << 8) ^ crcTable()[((crc >> 24) ^ page[i]) & 0xFF];
    return crc;
}

uint32_t get32(const unsigned char* at) {
    // Each byte is widened before its shift, so byte 3 never moves into the sign bit of an int,
    // and the result does not depend on the host's byte order.
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

void put32(unsigned char* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = (unsigned char)(value >> (8 * i));
}

}  // namespace

bool setOggSerialInBytes(std::string& bytes, uint32_t serial, std::string& error) {
    // First the whole walk, so nothing changes unless every page is sound.
    std::string out = bytes;
    unsigned char* data = reinterpret_cast<unsigned char*>(out.data());
    std::size_t at = 0;
    uint32_t streamSerial = 0;
    while (at < out.size()) {
        // The length test must come first: it guarantees that the capture pattern and the version
        // byte at offset 4 lie inside the buffer.
        if (out.size() - at < PageHeader || out.compare(at, 4, "OggS") != 0 || data[at + 4] != 0) {
            error = "not an Ogg page at byte " + std::to_string(at);
            return false;
        }
        const std::size_t segments = data[at + SegmentsAt];
        if (out.size() - at < PageHeader + segments) {
            error = "Ogg page cut short at byte " + std::to_string(at);
            return false;
        }
        std::size_t size = PageHeader + segments;
        // Each table byte gives a segment length of 0 to 255. Two segments of 255 and 10 make a
        // page of 27 + 2 + 265 = 294 bytes.
        for (std::size_t s = 0; s < segments; ++s) size += data[at + PageHeader + s];
        if (out.size() - at < size) {
            error = "Ogg page cut short at byte " + std::to_string(at);
            return false;
        }
        const uint32_t pageSerial = get32(data + at + SerialAt);
        if (at == 0) streamSerial = pageSerial;
        // This compares the page's old serial, read before the new one overwrites it below.
        if (pageSerial != streamSerial) {
            error = "more than one Ogg stream (a second serial at byte " + std::to_string(at) + ")";
            return false;
        }
        put32(data + at + SerialAt, serial);
        // The checksum covers the serial, so the serial goes in first; the field is then zeroed,
        // summed over and filled last.
        put32(data + at + ChecksumAt, 0);
        put32(data + at + ChecksumAt, pageChecksum(data + at, size));
        // A page is at least 27 bytes and was checked to fit, so the walk moves forward and ends
        // exactly at the end of the buffer.
        at += size;
    }
    // Empty input skips the loop without an error, so it is refused here.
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
        // The inner block closes the read handle before the same path is opened for writing.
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
    if (!setOggSerialInBytes(bytes, serial, error)) {
        error = path + ": " + error;
        return false;
    }
    File file(std::fopen(path.c_str(), "wb"), &std::fclose);
    // release() gives up ownership so the deleter cannot close the file a second time. The result
    // of fclose counts because buffered bytes may fail to reach the disk only then.
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() ||
        std::fclose(file.release()) != 0) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace music
