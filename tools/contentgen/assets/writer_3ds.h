// writer_3ds.h - writes a Shape as a 3DS file the way a modelling tool
// would: main chunk with version, editor chunk with mesh version, one
// material, master scale, one object block (vertex list, mapping list, local
// axes, face list with its material group and smoothing groups), then a
// keyframer chunk.
//
// Only the vertex, face and mapping lists carry what the demo reads; the
// other chunks are there so the reader's skipping meets real files. Counts
// in the format are 16-bit, so a shape is refused (with a reason) when it
// has more than MaxElements3ds points or faces, a face index outside its
// points, or texture coordinates that do not match its points.
// Not here: reading 3DS files (geometry/reader_3ds.h).
// Depends on assets/shape.h.
#pragma once

#include "assets/shape.h"

#include <cstdint>
#include <string>

namespace assets {

constexpr uint32_t MaxElements3ds = 65535;  // 16-bit vertex, face and mapping counts

struct MaterialColour {
  uint8_t red = 200;  // 0 .. 255, written into the material's diffuse colour
  uint8_t green = 200;
  uint8_t blue = 200;
};

// The whole file as bytes. False, with a reason, for a shape the format
// cannot hold.
bool encode3ds(const Shape& shape, const MaterialColour& colour, std::string& bytes, std::string& error);

// encode3ds, then the bytes written to `path`. False, with a reason, when
// the shape is refused or the file cannot be written.
bool write3ds(const std::string& path, const Shape& shape, const MaterialColour& colour, std::string& error);

}  // namespace assets
