// fixture_writers.cpp - the 3DS, LWOB, WAV, Ogg page and temp-file writers;
// the Ogg page's length and checksum are the program's own (formats/ogg.h).
#include "support/fixture_writers.h"

#include "support/process_tag.h"

#include "formats/bytes.h"
#include "formats/ogg.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testsupport {
namespace {

// Builds binary test files as byte strings: scalar functions turn numbers into bytes of a fixed
// order, chunk functions put an id and a length before a finished body, and file functions nest
// those chunks. Since a length precedes its body, everything is built from the inside out, the
// outermost chunk last. 3DS data goes through the little-endian helpers and LWOB data through the
// big-endian ones. The last functions keep such bytes in a per-process directory and read files
// back.
uint32_t floatBits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace

Bytes le16(uint16_t v) {
  Bytes out;
  formats::appendLe16(out, v);
  return out;
}
Bytes le32(uint32_t v) {
  Bytes out;
  formats::appendLe32(out, v);
  return out;
}
Bytes leFloat(float v) { return le32(floatBits(v)); }
Bytes be16(uint16_t v) { return {char(v >> 8), char(v & 0xFF)}; }
Bytes be32(uint32_t v) { return be16(uint16_t(v >> 16)) + be16(uint16_t(v)); }
Bytes beFloat(float v) { return be32(floatBits(v)); }

Bytes chunkHeader3ds(uint16_t id, uint32_t length) { return le16(id) + le32(length); }

Bytes chunk3ds(uint16_t id, const Bytes& body) {
  // The length includes the 6 header bytes (2 of id, 4 of length), so a 4-byte body gives 10.
  return chunkHeader3ds(id, uint32_t(6 + body.size())) + body;
}

Bytes vertexList3ds(const std::vector<std::array<float, 3>>& points) {
  // The count field has 16 bits, so a list must hold at most 65535 points.
  Bytes body = le16(uint16_t(points.size()));
  for (const auto& p : points) body += leFloat(p[0]) + leFloat(p[1]) + leFloat(p[2]);
  return chunk3ds(0x4110, body);
}

Bytes faceList3ds(const std::vector<std::array<uint16_t, 3>>& faces, const Bytes& nested) {
  Bytes body = le16(uint16_t(faces.size()));
  for (const auto& f : faces) body += le16(f[0]) + le16(f[1]) + le16(f[2]) + le16(7);
  // The nested chunks lie inside the face list's length, so a reader that skips by length passes
  // them too.
  return chunk3ds(0x4120, body + nested);
}

Bytes mappingList3ds(const std::vector<std::array<float, 2>>& uv) {
  Bytes body = le16(uint16_t(uv.size()));
  for (const auto& t : uv) body += leFloat(t[0]) + leFloat(t[1]);
  return chunk3ds(0x4140, body);
}

Bytes objectBlock3ds(const std::string& name, const Bytes& body) {
  // The terminator is added as a char because a string built from a literal stops at its first
  // zero byte.
  return chunk3ds(0x4000, name + '\0' + body);
}

Bytes triMesh3ds(const Bytes& lists) { return chunk3ds(0x4100, lists); }

Bytes toolObject3ds(const Object3ds& o) {
  Bytes lists = vertexList3ds(o.points);
  if (!o.uv.empty()) lists += mappingList3ds(o.uv);
  Bytes axes;  // local axes: three axis vectors and the origin
  for (float f : {1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f}) axes += leFloat(f);
  lists += chunk3ds(0x4160, axes);
  Bytes group = Bytes("Default") + '\0' + le16(uint16_t(o.faces.size()));
  // The group lists each face by index: for 2 faces, a count of 2, then 0 and 1.
  for (std::size_t i = 0; i < o.faces.size(); ++i) group += le16(uint16_t(i));
  Bytes smoothing;
  // One 32-bit word per face, the same for each, puts all faces in one smoothing group.
  for (std::size_t i = 0; i < o.faces.size(); ++i) smoothing += le32(1);
  lists += faceList3ds(o.faces, chunk3ds(0x4130, group) + chunk3ds(0x4150, smoothing));
  return objectBlock3ds(o.name, triMesh3ds(lists));
}

Bytes file3ds(const Bytes& content) { return chunk3ds(0x4D4D, content); }

Bytes toolFile3ds(const Bytes& editorContent) {
  const Bytes colour = chunk3ds(0x0011, Bytes{char(200), char(180), char(40)});
  const Bytes material = chunk3ds(0xAFFF, chunk3ds(0xA000, Bytes("Default") + '\0') +
                                              chunk3ds(0xA010, colour) + chunk3ds(0xA020, colour) +
                                              chunk3ds(0xA200, chunk3ds(0xA300, Bytes("STONE.BMP") + '\0')));
  Bytes camera;
  for (float f : {0.f, -100.f, 50.f, 0.f, 0.f, 0.f, 0.f, 35.f}) camera += leFloat(f);
  Bytes light;
  for (float f : {10.f, 20.f, 30.f}) light += leFloat(f);
  // The old value of light is read before the assignment, so the three floats end up inside the
  // new chunk, ahead of the nested one.
  light = chunk3ds(0x4600, light + chunk3ds(0x0010, leFloat(1) + leFloat(1) + leFloat(1)));
  const Bytes editor = chunk3ds(0x3D3E, le32(3)) + material + chunk3ds(0x0100, leFloat(1)) + editorContent +
                       objectBlock3ds("Camera01", chunk3ds(0x4700, camera)) +
                       objectBlock3ds("Light01", light);
  // The node's name is fixed, whatever objects editorContent holds.
  const Bytes node = chunk3ds(0xB010, Bytes("Box01") + '\0' + le16(0) + le16(0) + le16(0xFFFF));
  const Bytes keyframer =
      chunk3ds(0xB000, chunk3ds(0xB00A, le16(5) + Bytes("MAXSCENE") + '\0' + le32(100)) +
                           chunk3ds(0xB008, le32(0) + le32(100)) + chunk3ds(0xB002, node));
  return file3ds(chunk3ds(0x0002, le32(3)) + chunk3ds(0x3D3D, editor) + keyframer);
}

Bytes chunkLwo(const char id[4], const Bytes& data) {
  // Unlike a 3DS length, this size leaves out the 8 header bytes: 4 bytes of data give a size of
  // 4. No pad byte is added, so callers keep the data even.
  return Bytes(id, 4) + be32(uint32_t(data.size())) + data;
}

Bytes pointsLwo(const std::vector<std::array<float, 3>>& points) {
  Bytes data;
  for (const auto& p : points) data += beFloat(p[0]) + beFloat(p[1]) + beFloat(p[2]);
  return chunkLwo("PNTS", data);
}

Bytes polygonsLwo(const std::vector<PolygonLwo>& polygons) {
  Bytes data;
  for (const auto& p : polygons) {
    data += be16(p.count);
    for (uint16_t c : p.corners) data += be16(c);
    // The cast keeps the bits of a negative surface: -1 is written as 0xFFFF.
    data += be16(uint16_t(p.surface));
  }
  return chunkLwo("POLS", data);
}

Bytes fileLwo(const Bytes& chunks, const char type[4]) {
  // The size covers the type and the chunks, but not "FORM" or the size field itself.
  return Bytes("FORM") + be32(uint32_t(4 + chunks.size())) + Bytes(type, 4) + chunks;
}

Bytes toolFileLwo(const std::vector<std::array<float, 3>>& points,
                  const std::vector<std::array<uint16_t, 3>>& triangles) {
  std::vector<PolygonLwo> polygons;
  // LWOB numbers surfaces from 1, so 1 is the first name in SRFS.
  for (const auto& t : triangles) polygons.push_back({3, {t[0], t[1], t[2]}, 1});
  // One surface "Default" (7 letters and a 0: even length, no pad byte).
  const Bytes surfaces = chunkLwo("SRFS", Bytes("Default") + '\0');
  // Sub-chunks inside SURF have 16-bit sizes, so they are written by hand and not with chunkLwo.
  Bytes surf = Bytes("Default") + '\0' + Bytes("COLR") + be16(4) + Bytes{char(200), char(200), char(200), 0};
  surf += Bytes("FLAG") + be16(2) + be16(0x0004);
  return fileLwo(pointsLwo(points) + surfaces + polygonsLwo(polygons) + chunkLwo("SURF", surf));
}

namespace {

// The process's fixture directory, removed again when the process ends.
struct TempDirectory {
  std::string path;
  TempDirectory() {
    path =
        (std::filesystem::temp_directory_path() / ("talv_fixtures_" + testsupport::processTag())).string();
    std::filesystem::create_directories(path);
  }
  ~TempDirectory() {
    std::error_code ignored;
    // The error_code overload reports failure without throwing; an exception leaving a destructor
    // would end the program.
    std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

Bytes wave16(uint16_t channels, uint32_t rate, const std::vector<int16_t>& samples,
             uint32_t claimedDataBytes) {
  Bytes data;
  for (int16_t sample : samples) data += le16(uint16_t(sample));
  // A claimed size changes this one field; the RIFF size below still follows the real data.
  const uint32_t dataBytes = claimedDataBytes != 0 ? claimedDataBytes : uint32_t(data.size());
  const Bytes format = le16(1) + le16(channels) + le32(rate) + le32(rate * channels * 2) +
                       le16(uint16_t(channels * 2)) + le16(16);
  // The RIFF size is 4 for "WAVE" plus both chunks with their 8-byte headers. Two mono samples
  // give 4 + 8 + 16 + 8 + 4 = 40, in a file of 48 bytes.
  return "RIFF" + le32(uint32_t(4 + 8 + format.size() + 8 + data.size())) + "WAVEfmt " +
         le32(uint32_t(format.size())) + format + "data" + le32(dataBytes) + data;
}

Bytes oggPage(uint32_t serial, uint32_t sequence, uint64_t granule, uint8_t flags, const Bytes& packet) {
  Bytes lacing;
  size_t left = packet.size();
  do {  // segments of 255, then one shorter (possibly 0) to end the packet
    const size_t segment = left < 255 ? left : 255;
    lacing += char(segment);
    left -= segment;
    // A 600-byte packet gives 255, 255, 90 and a 510-byte one 255, 255, 0. Without that last 0 the
    // packet would read as continuing on the next page.
    if (segment < 255) break;
  } while (true);
  Bytes page = Bytes("OggS") + '\0' + char(flags) + le32(uint32_t(granule)) + le32(uint32_t(granule >> 32)) +
               le32(serial) + le32(sequence) + le32(0) + char(lacing.size()) + lacing + packet;
  const auto* bytes = reinterpret_cast<const uint8_t*>(page.data());
  // Ogg defines the checksum over the page with this field zero, so it is worked out before the 4
  // bytes are replaced. The page's length stays the same.
  page.replace(formats::OggChecksumAt, 4, le32(formats::oggPageChecksum(bytes, page.size())));
  return page;
}

std::vector<OggPageSpan> oggPageSpans(const Bytes& file) {
  std::vector<OggPageSpan> spans;
  const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
  // The condition fetches the length at the current offset, and a zero ends the walk before it
  // could stand still. Pages of 58 and 100 bytes give {0, 58} and {58, 100}.
  for (size_t at = 0, length = 0; (length = formats::oggPageLength(bytes, file.size(), at)) != 0;
       at += length)
    spans.push_back({at, length});
  return spans;
}

std::string tempDirectory() {
  // Made at the first call and destroyed at normal program exit, so a process that never asks
  // creates no directory.
  static const TempDirectory directory;
  return directory.path;
}

std::string writeTempFile(const std::string& name, const Bytes& bytes) {
  const std::string path = tempDirectory() + "/" + name;
  // The temporary stream closes at the end of this statement, so the bytes are flushed before the
  // path is returned. An existing file of that name is replaced.
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
  return path;
}

std::string readFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace testsupport
