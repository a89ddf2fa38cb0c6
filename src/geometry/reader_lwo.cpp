// reader_lwo.cpp - readLwo (behind Scene::importLwo), its read primitives and
// its steps.
//
// Chunk sizes are used only to count points and polygons; an unknown chunk is
// not skipped by its size but walked through four bytes at a time, each group
// read as a possible id. The main loop ends when a primitive meets the end of
// the file.
#include "geometry/reader_lwo.h"

#include "platform/platform.h"
#include "platform/text_file.h"

#include <cstring>
#include <memory>

namespace geometry {

bool lwoEndOfFile = false;

namespace {

using FileOwner = platform::ContentFile;

bool readBig(std::FILE* file, unsigned char* bytes, std::size_t count) {
  if (std::fread(bytes, 1, count, file) == count) return true;
  lwoEndOfFile = true;
  return false;
}

// Bytes between the current position and the end of the file.
uint32_t bytesLeft(std::FILE* file) {
  const long position = std::ftell(file);
  const int64_t size = platform::openFileBytes(file);
  if (position < 0 || size <= position) return 0;
  const long long left = (long long)size - position;
  return left > 0xFFFFFFFFll ? 0xFFFFFFFFu : uint32_t(left);
}

// A format error: its kind and the line the program prints for it.
struct FormatFault {
  display::FailureKind kind;
  const char* text;
};
constexpr FormatFault NotIff = {display::FailureKind::LwoNotIff, "[LWO_ERROR]: This is not an iff file\n"};
constexpr FormatFault NotLightwave = {display::FailureKind::LwoNotLightwave,
                                      "[LWO_ERROR]: This is not an lightwave object file\n"};
constexpr FormatFault NotTriangles = {display::FailureKind::LwoNotTriangles,
                                      "[ERROR]: Lightwave object need to have 3 point polys only."};
constexpr FormatFault Detailed = {display::FailureKind::LwoDetailedPolygons,
                                  "[ERROR]: Lightwave object must not have detailed polygons."};

display::Failure failureOf(const FormatFault& fault, const char* path) {
  // No box: the program prints the text on standard output.
  return {fault.kind, path ? path : "", 0, fault.text, "", 0, true};
}

const FormatFault* checkHeader(std::FILE* file) {
  if (readBigU32(file) != LwoForm) return &NotIff;
  readBigU32(file);  // form size, not used
  if (readBigU32(file) != LwoObject) return &NotLightwave;
  return nullptr;
}

const FormatFault* readPolygons(std::FILE* file, Mesh& mesh) {
  uint32_t count = readBigU32(file) / LwoPolygonBytes;
  const uint32_t held = bytesLeft(file) / LwoPolygonBytes;
  if (count > held) count = held;
  mesh.faces.assign(count, Face{});
  mesh.faceCount = int32_t(count);
  for (Face& face : mesh.faces) {
    const uint16_t corners = readBigU16(file);
    if (lwoEndOfFile) return nullptr;
    if (corners != 3) return &NotTriangles;
    face.a = readBigU16(file);
    face.b = readBigU16(file);
    face.c = readBigU16(file);
    if (int16_t(readBigU16(file)) < 0) return &Detailed;
  }
  return nullptr;
}

}  // namespace

uint32_t readBigU32(std::FILE* file) {
  unsigned char b[4];
  if (!readBig(file, b, 4)) return 0;
  return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
}

float readBigFloat(std::FILE* file) {
  const uint32_t bits = readBigU32(file);  // 0 after a short read, which is 0.0f
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

uint16_t readBigU16(std::FILE* file) {
  unsigned char b[2];
  if (!readBig(file, b, 2)) return 0;
  return uint16_t((b[0] << 8) | b[1]);
}

uint8_t readLwoByte(std::FILE* file) {
  unsigned char b;
  if (!readBig(file, &b, 1)) return 0;
  return b;
}

void readLwoPoints(std::FILE* file, Mesh& mesh) {
  uint32_t count = readBigU32(file) / LwoPointBytes;
  const uint32_t held = bytesLeft(file) / LwoPointBytes;
  if (count > held) count = held;  // a lying size must not allocate more than the file holds
  mesh.vertices.assign(count, Vertex{});
  mesh.vertexCount = int32_t(count);
  for (Vertex& vertex : mesh.vertices) {
    const float x = readBigFloat(file);
    const float y = readBigFloat(file);
    const float z = readBigFloat(file);
    vertex.position.x = vertex.restPosition.x = x;
    vertex.position.y = vertex.restPosition.y = -y;  // LightWave's y points the other way
    vertex.position.z = vertex.restPosition.z = z;
  }
}

void readLwoSurfaces(std::FILE* file) {
  readBigU32(file);  // chunk size, not used
  for (int i = 0; i < LwoSurfaceNameLimit; ++i)
    if (readLwoByte(file) == 0) break;  // the first name, dropped; the rest is the main loop's
}

display::Failure readLwo(const char* path, MeshList& meshes, display::FailureLog& log) {
  lwoEndOfFile = false;
  // Only a regular file has an end to reach; a directory, device or pipe
  // counts as a file that cannot be opened.
  FileOwner owner = platform::openContentFile(path);
  if (!owner)
    return display::reportFailure(log, {display::FailureKind::MeshFileUnreadable, path, 0,
                                        "cannot open lwo-file", "multimedia error", platform::MB_OK, true});
  std::FILE* file = owner.get();
  if (const FormatFault* fault = checkHeader(file))
    return display::reportFailure(log, failureOf(*fault, path));

  meshes.push_back(Mesh{});
  Mesh& mesh = meshes.back();
  while (!lwoEndOfFile) {
    const FormatFault* fault = nullptr;
    switch (readBigU32(file)) {
      case LwoPoints: readLwoPoints(file, mesh); break;
      case LwoPolygons: fault = readPolygons(file, mesh); break;
      case LwoSurfaces: readLwoSurfaces(file); break;
      default: break;  // the next pass reads the next four bytes
    }
    if (fault) return display::reportFailure(log, failureOf(*fault, path));
  }
  return {};
}

}  // namespace geometry
