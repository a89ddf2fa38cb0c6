// fixture_writers.h - small writers for the mesh, scene and music files the
// tests and the fuzz seeds need: 3DS chunks (little-endian), LWOB chunks
// (big-endian), 16-bit WAV files and Ogg pages, and temporary files to put
// them in.
//
// Only the bytes the readers look at are modelled, plus the chunks real
// modelling tools add around them (materials, cameras, lights, local axes,
// smoothing groups, keyframer), so the readers meet realistic files.
// Not a general exporter; the content generator has its own.
// Depends on the C++ standard library only (no gtest), so fuzz tools link it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

using Bytes = std::string;  // raw file bytes

// Little-endian and big-endian scalars.
Bytes le16(uint16_t value);
Bytes le32(uint32_t value);
Bytes leFloat(float value);
Bytes be16(uint16_t value);
Bytes be32(uint32_t value);
Bytes beFloat(float value);

// ---- 3DS ------------------------------------------------------------------

// A chunk: id, length (6 + body size) and body (data and nested chunks).
Bytes chunk3ds(uint16_t id, const Bytes& body);
// A chunk header with any length, for malformed files.
Bytes chunkHeader3ds(uint16_t id, uint32_t length);

Bytes vertexList3ds(const std::vector<std::array<float, 3>>& points);
// Faces a, b, c with flags 7, followed by the nested chunks given (material
// and smoothing groups in real files).
Bytes faceList3ds(const std::vector<std::array<uint16_t, 3>>& faces, const Bytes& nested = {});
Bytes mappingList3ds(const std::vector<std::array<float, 2>>& uv);
Bytes objectBlock3ds(const std::string& name, const Bytes& body);
Bytes triMesh3ds(const Bytes& lists);

// One triangle-mesh object as a modelling tool writes it: vertex list,
// mapping list (when uv is not empty), local axes, face list with a material
// group and smoothing groups.
struct Object3ds {
  std::string name;
  std::vector<std::array<float, 3>> points;
  std::vector<std::array<uint16_t, 3>> faces;
  std::vector<std::array<float, 2>> uv;
};
Bytes toolObject3ds(const Object3ds& object);

// A whole file: main chunk with version, editor chunk with mesh version, a
// material, master scale, the given editor content, then a camera and a
// light object, then a keyframer chunk.
Bytes toolFile3ds(const Bytes& editorContent);

// The bare main chunk around the given content.
Bytes file3ds(const Bytes& content);

// ---- LWOB -----------------------------------------------------------------

Bytes chunkLwo(const char id[4], const Bytes& data);
Bytes pointsLwo(const std::vector<std::array<float, 3>>& points);
// Each polygon: corner count, corners, surface (the count is written as given).
struct PolygonLwo {
  uint16_t count;
  std::vector<uint16_t> corners;
  int16_t surface;
};
Bytes polygonsLwo(const std::vector<PolygonLwo>& polygons);
// "FORM", size, type ("LWOB" unless given), chunks.
Bytes fileLwo(const Bytes& chunks, const char type[4] = "LWOB");
// A file as LightWave writes it: PNTS, SRFS, POLS, SURF.
Bytes toolFileLwo(const std::vector<std::array<float, 3>>& points,
                  const std::vector<std::array<uint16_t, 3>>& triangles);

// ---- Music ----------------------------------------------------------------

// A 16-bit PCM WAV file: format chunk, then a data chunk of the samples
// (interleaved, `channels` a frame). `claimedDataBytes` is the size its
// header gives the data (0: the true one), for headers that lie.
Bytes wave16(uint16_t channels, uint32_t rate, const std::vector<int16_t>& samples,
             uint32_t claimedDataBytes = 0);

// One Ogg page holding one whole packet (at most 255 * 255 bytes), its
// checksum computed: stream serial, page sequence number, granule position
// (frames at the end of the page), header flags (0x02 first page, 0x04 last).
Bytes oggPage(uint32_t serial, uint32_t sequence, uint64_t granule, uint8_t flags, const Bytes& packet);

// Where each page of an Ogg file starts and how long it is, walking the
// pages' own lengths from the start; stops at bytes that are no page.
struct OggPageSpan {
  size_t offset = 0;
  size_t length = 0;
};
std::vector<OggPageSpan> oggPageSpans(const Bytes& file);

// ---- Files ----------------------------------------------------------------

// A fresh directory for this process under the system's temp directory.
std::string tempDirectory();
// Writes bytes to tempDirectory()/name and returns the path.
std::string writeTempFile(const std::string& name, const Bytes& bytes);
// The whole file as bytes; empty when it cannot be read. The one file
// reader of the tests.
std::string readFileBytes(const std::filesystem::path& path);
// A named pipe at tempDirectory()/name with no writer: opening it for
// reading would wait for ever. Linux only (support/system_posix.cpp).
std::string makeTempPipe(const std::string& name);

}  // namespace testsupport
