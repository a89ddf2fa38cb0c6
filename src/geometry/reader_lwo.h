// reader_lwo.h - the LightWave LWOB reader: readLwo (behind Scene::importLwo),
// its big-endian read primitives and its steps.
//
// Reads the point list (PNTS) and the triangle list (POLS) of an IFF "FORM"
// of type "LWOB" into one new mesh; drops the first surface name (SRFS) and
// passes over everything else four bytes at a time. No scale, no normals and
// no vortex rings: the caller adds those if it wants them. Format errors go
// to the failure log (printed on standard output when it shows) and are given
// back; they end the show, which is the caller's to end.
// Depends on geometry/mesh.h, failure/failure.h and the platform's content
// files and box flags.
#pragma once

#include "failure/failure.h"
#include "geometry/mesh.h"

#include <cstdint>
#include <cstdio>

namespace geometry {

// Four-character ids as big-endian 32-bit values.
constexpr uint32_t LwoForm = 0x464F524D;      // "FORM"
constexpr uint32_t LwoObject = 0x4C574F42;    // "LWOB"
constexpr uint32_t LwoPoints = 0x504E5453;    // "PNTS"
constexpr uint32_t LwoPolygons = 0x504F4C53;  // "POLS"
constexpr uint32_t LwoSurfaces = 0x53524653;  // "SRFS"

constexpr uint32_t LwoPointBytes = 12;    // x, y, z floats
constexpr uint32_t LwoPolygonBytes = 10;  // count, three corners, surface
constexpr int LwoSurfaceNameLimit = 16;   // bytes of the first surface name read

// Set by every read primitive that finds fewer bytes left than it asks for;
// cleared when readLwo starts, kept after it returns.
extern bool lwoEndOfFile;

// Read primitives: 0 (and lwoEndOfFile set) when the read comes up short.
uint32_t readBigU32(std::FILE* file);
float readBigFloat(std::FILE* file);
uint16_t readBigU16(std::FILE* file);
uint8_t readLwoByte(std::FILE* file);

// Appends one mesh read from the file at path to `meshes`. A file that cannot
// be opened or fails the format checks is reported to the log and given back
// (kind None when the file was read). After a format error found in the
// polygons the new mesh stays, holding what was read before it.
display::Failure readLwo(const char* path, MeshList& meshes, display::FailureLog& log);

// Steps of readLwo. The point count comes from the chunk size and is cut to
// what the rest of the file can hold.
void readLwoPoints(std::FILE* file, Mesh& mesh);
void readLwoSurfaces(std::FILE* file);

}  // namespace geometry
