// reader_3ds.h - the 3DS mesh reader: read3ds, behind Scene::import3ds, and
// the steps of its walk.
//
// Only the chunks that carry triangle geometry and texture coordinates are
// read (main, editor, object block, triangle mesh, vertex, face and mapping
// lists); every other chunk (materials, lights, cameras, keyframer, smoothing
// groups, local axes) is skipped by its length. The walk is flat: known chunks
// are recognised at any depth, and the lists go to the last mesh of the list,
// whichever file it came from. A file that cannot be opened or does not start
// with the main chunk is reported to the failure log and given back; it ends
// the show, which is the caller's to end.
// Depends on geometry/mesh.h, failure/failure.h and the platform's boxes and
// content files.
#pragma once

#include "failure/failure.h"
#include "geometry/mesh.h"

#include <cstdint>
#include <cstdio>

namespace geometry {

// Chunk ids the reader knows; every other id is skipped by its length.
enum Chunk3ds : uint16_t {
  ChunkMain = 0x4D4D,
  Chunk3dEditor = 0x3D3D,
  ChunkObjBlock = 0x4000,
  ChunkTriMesh = 0x4100,
  ChunkVertList = 0x4110,
  ChunkFaceList = 0x4120,
  ChunkMapList = 0x4140,
};

constexpr long Chunk3dsHeaderSize = 6;  // id (u16) and length (u32), little-endian

// When on, an information box (caption "multimedia info") names every chunk
// the reader recognises and every mesh it creates. Off; nothing switches it on.
extern bool ChunkMessageSwitch;

// Reads the file at path and appends a mesh to `meshes` for every object
// block in it, vertices scaled by `scale`; then every mesh of the list, also
// those of earlier reads, gets its normals and vortex rings again. Its
// failure (the file cannot be opened, or is no 3DS file) is reported to the
// log and given back, with nothing read; kind None when the file was read.
display::Failure read3ds(const char* path, float scale, MeshList& meshes, display::FailureLog& log);

// Steps of the walk, each reading from the current file position. A short
// read stops the list at the last complete record; the announced count stays.
void read3dsObjectBlock(std::FILE* file, MeshList& meshes);
void read3dsVertexList(std::FILE* file, Mesh& mesh, float scale);
void read3dsFaceList(std::FILE* file, Mesh& mesh);
// Records beyond the mesh's vertex array are read and not stored.
void read3dsMappingList(std::FILE* file, Mesh& mesh);

}  // namespace geometry
