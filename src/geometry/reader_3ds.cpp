// reader_3ds.cpp - read3ds (behind Scene::import3ds) and the steps of its
// chunk walk.
//
// The walk ends at the file size, at a header cut off by the end of the file,
// and at a chunk to be skipped whose length is below its own header (skipping
// it would not move forward). Lists met while the scene has no mesh at all
// are skipped by their length. After the walk every mesh of the list, also
// those of earlier imports, gets its normals and vortex rings again.
//
// A list holds no more records than the bytes left in the file carry: a
// count that claims more (a file cut short, a damaged count) gives a list
// of the records there are, so no header makes the reader take memory the
// file cannot fill.
#include "geometry/reader_3ds.h"

#include "platform/platform.h"
#include "platform/text_file.h"

#include <cstring>
#include <memory>

namespace geometry {

bool ChunkMessageSwitch = false;

namespace {

constexpr float VortexRingFactor = 2.0f;  // ring = integer part of twice the distance

using FileOwner = platform::ContentFile;

void chunkInfo(const char* text) {
  if (ChunkMessageSwitch) platform::showMessageBox(text, "multimedia info", platform::MB_OK);
}

display::Failure fail(display::FailureLog& log, display::FailureKind kind, const char* path,
                      const char* text) {
  return display::reportFailure(log, {kind, path, 0, text, "multimedia error", platform::MB_OK, true});
}

bool readBytes(std::FILE* file, unsigned char* bytes, std::size_t count) {
  return std::fread(bytes, 1, count, file) == count;
}

uint16_t u16At(const unsigned char* b) { return uint16_t(b[0] | (b[1] << 8)); }

uint32_t u32At(const unsigned char* b) {
  return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

float f32At(const unsigned char* b) {
  const uint32_t bits = u32At(b);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

bool readCount(std::FILE* file, uint16_t& count) {
  unsigned char b[2];
  if (!readBytes(file, b, 2)) return false;
  count = u16At(b);
  return true;
}

// The records of `recordBytes` each that the rest of the file holds, at most `count`.
uint16_t recordsHeld(std::FILE* file, uint16_t count, long recordBytes) {
  const long position = std::ftell(file);
  const int64_t size = platform::openFileBytes(file);
  if (position < 0 || size <= position) return 0;
  const int64_t held = (size - position) / recordBytes;
  return held < count ? uint16_t(held) : count;
}

// Opens a regular file for binary reading; anything else (a directory, a
// device, a pipe) counts as a file that cannot be opened.
FileOwner openRegular(const char* path, long& size) {
  FileOwner file = platform::openContentFile(path);
  if (!file) return nullptr;
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return nullptr;
  size = std::ftell(file.get());
  if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) return nullptr;
  return file;
}

}  // namespace

void read3dsObjectBlock(std::FILE* file, MeshList& meshes) {
  chunkInfo("Creating new object");
  for (int c; (c = std::fgetc(file)) != EOF && c != 0;) {
  }  // the object's name: not kept, no length limit
  meshes.push_back(Mesh{});
}

void read3dsVertexList(std::FILE* file, Mesh& mesh, float scale) {
  uint16_t count;
  if (!readCount(file, count)) return;
  count = recordsHeld(file, count, 12);
  mesh.vertices.assign(count, Vertex{});
  mesh.vertexCount = count;
  for (Vertex& vertex : mesh.vertices) {
    unsigned char b[12];
    if (!readBytes(file, b, sizeof b)) return;
    // Axes as the file gives them: none swapped or negated.
    const float x = float(double(f32At(b)) * scale);
    const float y = float(double(f32At(b + 4)) * scale);
    const float z = float(double(f32At(b + 8)) * scale);
    vertex.restPosition.x = vertex.position.x = x;
    vertex.restPosition.y = vertex.position.y = y;
    vertex.restPosition.z = vertex.position.z = z;
  }
}

void read3dsFaceList(std::FILE* file, Mesh& mesh) {
  uint16_t count;
  if (!readCount(file, count)) return;
  count = recordsHeld(file, count, 8);
  mesh.faces.assign(count, Face{});
  mesh.faceCount = count;
  for (Face& face : mesh.faces) {
    unsigned char corners[6], flags[2];
    if (!readBytes(file, corners, sizeof corners) || !readBytes(file, flags, sizeof flags)) return;
    face.a = u16At(corners);
    face.b = u16At(corners + 2);
    face.c = u16At(corners + 4);
  }
}

void read3dsMappingList(std::FILE* file, Mesh& mesh) {
  uint16_t count;
  if (!readCount(file, count)) return;
  for (std::size_t i = 0; i < count; ++i) {
    unsigned char b[8];
    if (!readBytes(file, b, sizeof b)) return;
    if (i >= mesh.vertices.size()) continue;  // no vertex to hold it
    mesh.vertices[i].u = f32At(b);
    mesh.vertices[i].v = f32At(b + 4);  // as the file gives it: no flip
  }
}

display::Failure read3ds(const char* path, float scale, MeshList& meshes, display::FailureLog& log) {
  long fileSize = 0;
  FileOwner owner = openRegular(path, fileSize);
  if (!owner) return fail(log, display::FailureKind::MeshFileUnreadable, path, "cannot open 3ds-file");
  std::FILE* file = owner.get();

  unsigned char header[Chunk3dsHeaderSize];
  if (!readBytes(file, header, sizeof header) || u16At(header) != ChunkMain)
    return fail(log, display::FailureKind::MeshFileNot3ds, path, "3dsfile fucked up");
  // The main chunk's length is not used: the file size bounds the walk.

  for (;;) {
    const long chunkStart = std::ftell(file);
    if (chunkStart < 0 || chunkStart >= fileSize) break;
    if (!readBytes(file, header, sizeof header)) break;
    const uint16_t id = u16At(header);
    const uint32_t length = u32At(header + 2);
    Mesh* current = meshes.empty() ? nullptr : &meshes.back();  // read before any append of this chunk

    bool skip = false;
    switch (id) {
      case ChunkMain: chunkInfo("CHUNK_MAIN"); break;
      case Chunk3dEditor: chunkInfo("CHUNK_3DEDITOR"); break;
      case ChunkTriMesh: chunkInfo("CHUNK_TRIMESH"); break;
      case ChunkObjBlock:
        chunkInfo("CHUNK_OBJBLOCK");
        read3dsObjectBlock(file, meshes);
        break;
      case ChunkVertList:
        chunkInfo("CHUNK_VERTLIST");
        if (current) read3dsVertexList(file, *current, scale);
        skip = !current;
        break;
      case ChunkFaceList:
        chunkInfo("CHUNK_FACELIST");
        if (current) read3dsFaceList(file, *current);
        skip = !current;
        break;
      case ChunkMapList:
        chunkInfo("CHUNK_MAPLIST");
        if (current) read3dsMappingList(file, *current);
        skip = !current;
        break;
      default: skip = true; break;
    }
    if (skip) {
      if (length < uint32_t(Chunk3dsHeaderSize)) break;  // would not move the walk forward
      const long long chunkEnd = (long long)chunkStart + length;
      if (chunkEnd >= fileSize) break;
      std::fseek(file, long(chunkEnd), SEEK_SET);
    }
  }
  owner.reset();

  for (Mesh& mesh : meshes) {
    mesh.computeNormals();
    mesh.assignVortexRings(VortexRingFactor, Vector{});
  }
  return {};
}

}  // namespace geometry
