// writer_3ds.cpp - the 3DS file writer: chunks, little-endian (the fields
// of formats/bytes.h), lengths counted after the nested chunks are built.
#include "assets/writer_3ds.h"

#include "formats/bytes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace assets {
namespace {

using formats::appendLe16;
using formats::appendLe32;

// Chunk ids written here. The reader knows the first group; the rest are
// what tools put around them.
enum : uint16_t {
  // Ids go out low byte first through chunk, so IdObject 0x4000 becomes the bytes 00 40.
  IdMain = 0x4D4D,
  IdEditor = 0x3D3D,
  IdObject = 0x4000,
  IdTriMesh = 0x4100,
  IdVertices = 0x4110,
  IdFaces = 0x4120,
  IdMapping = 0x4140,
  IdVersion = 0x0002,
  IdMeshVersion = 0x3D3E,
  IdMasterScale = 0x0100,
  IdMaterial = 0xAFFF,
  IdMaterialName = 0xA000,
  IdDiffuse = 0xA020,
  IdColour24 = 0x0011,
  IdFaceMaterial = 0x4130,
  IdSmoothing = 0x4150,
  IdLocalAxes = 0x4160,
  IdKeyframer = 0xB000,
  IdKeyframerHeader = 0xB00A,
};

// Copies the float's bit pattern into an integer, so the byte order comes from appendLe32 and not
// from the host: 1.0f is 0x3F800000 and goes out as 00 00 80 3F.
void putFloat(std::string& out, float value) {
  uint32_t bits = 0;
  static_assert(sizeof bits == sizeof value);
  std::memcpy(&bits, &value, sizeof bits);
  appendLe32(out, bits);
}

// No length is stored, so the zero byte alone marks where the name ends and the next field or
// chunk begins.
void putName(std::string& out, const std::string& name) {
  out += name;
  out.push_back('\0');
}

// The length counts the 6 header bytes (2 of id, 4 of length) as well as the body, so a 4-byte
// body gives 10. The body must be complete, nested chunks included, before the call.
std::string chunk(uint16_t id, const std::string& body) {
  std::string out;
  appendLe16(out, id);
  appendLe32(out, uint32_t(6 + body.size()));
  return out + body;
}

// The material chunk and the face group both write this name; it is what ties the faces to the
// material, so the two must stay equal.
const char* const MaterialName = "quorvane";

std::string materialChunk(const MaterialColour& colour) {
  std::string name;
  putName(name, MaterialName);
  std::string rgb;
  rgb.push_back(char(colour.red));
  rgb.push_back(char(colour.green));
  rgb.push_back(char(colour.blue));
  return chunk(IdMaterial, chunk(IdMaterialName, name) + chunk(IdDiffuse, chunk(IdColour24, rgb)));
}

// Call only after checkShape has passed: the counts and face indices are cut to 16 bits here, and
// 65536 would become 0.
std::string triMeshChunk(const Shape& shape) {
  std::string vertices;
  appendLe16(vertices, uint16_t(shape.points.size()));
  for (const Point3& p : shape.points) {
    putFloat(vertices, p.x);
    putFloat(vertices, p.y);
    putFloat(vertices, p.z);
  }

  std::string mapping;
  // Without texture coordinates mapping stays empty, and joining it below adds no chunk at all.
  if (!shape.uv.empty()) {
    appendLe16(mapping, uint16_t(shape.uv.size()));
    for (const TexCoord& t : shape.uv) {
      putFloat(mapping, t.u);
      putFloat(mapping, t.v);
    }
    mapping = chunk(IdMapping, mapping);
  }

  // Local axes: identity rotation, origin at zero.
  std::string axes;
  // Rows 0 to 2 are the identity rotation. Row 3 never equals a column, so it comes out as the
  // zero origin.
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 3; ++column) putFloat(axes, row == column ? 1.0f : 0.0f);
  }

  // Face records, then the nested material group (every face) and one
  // smoothing group per face.
  std::string faces;
  // The count locates the nested chunks: they start 2 + 8 * count bytes into the body, at byte 18
  // for two faces.
  appendLe16(faces, uint16_t(shape.faces.size()));
  for (const Triangle& f : shape.faces) {
    appendLe16(faces, uint16_t(f[0]));
    appendLe16(faces, uint16_t(f[1]));
    appendLe16(faces, uint16_t(f[2]));
    appendLe16(faces, 0x0007);  // all three edges visible
  }
  std::string group;
  putName(group, MaterialName);
  appendLe16(group, uint16_t(shape.faces.size()));
  for (size_t i = 0; i < shape.faces.size(); ++i) appendLe16(group, uint16_t(i));
  std::string smoothing;
  // Every face gets the same value, so all of them share one smoothing group.
  for (size_t i = 0; i < shape.faces.size(); ++i) appendLe32(smoothing, 1);
  faces += chunk(IdFaceMaterial, group) + chunk(IdSmoothing, smoothing);

  return chunk(IdTriMesh,
               chunk(IdVertices, vertices) + mapping + chunk(IdLocalAxes, axes) + chunk(IdFaces, faces));
}

std::string keyframerChunk(const Shape& shape) {
  std::string header;
  appendLe16(header, 5);  // revision
  putName(header, shape.name);
  appendLe32(header, 100);  // animation length in frames
  return chunk(IdKeyframer, chunk(IdKeyframerHeader, header));
}

// Guards the 16-bit casts in triMeshChunk. An empty shape passes.
bool checkShape(const Shape& shape, std::string& error) {
  const std::string who = "mesh \"" + shape.name + "\": ";
  if (shape.points.size() > MaxElements3ds) {
    error = who + std::to_string(shape.points.size()) + " points, the format holds at most " +
            std::to_string(MaxElements3ds);
    return false;
  }
  if (shape.faces.size() > MaxElements3ds) {
    error = who + std::to_string(shape.faces.size()) + " faces, the format holds at most " +
            std::to_string(MaxElements3ds);
    return false;
  }
  // Equal sizes also keep the coordinate count within the limit already checked for the points.
  if (!shape.uv.empty() && shape.uv.size() != shape.points.size()) {
    error = who + "texture coordinates do not match the points";
    return false;
  }
  for (const Triangle& f : shape.faces) {
    for (uint32_t index : f) {
      // With 8 points the valid indices are 0 to 7. Given the point limit, an accepted index is at
      // most 65534.
      if (index >= shape.points.size()) {
        error = who + "a face names point " + std::to_string(index) + " of " +
                std::to_string(shape.points.size());
        return false;
      }
    }
  }
  return true;
}

}  // namespace

// Builds from the innermost chunks outwards, since each length needs a finished body. A refused
// shape leaves bytes untouched.
bool encode3ds(const Shape& shape, const MaterialColour& colour, std::string& bytes, std::string& error) {
  if (!checkShape(shape, error)) return false;
  std::string version;
  appendLe32(version, 3);
  std::string meshVersion;
  appendLe32(meshVersion, 3);
  std::string scale;
  putFloat(scale, 1.0f);
  std::string object;
  putName(object, shape.name);
  object += triMeshChunk(shape);

  const std::string editor = chunk(IdMeshVersion, meshVersion) + materialChunk(colour) +
                             chunk(IdMasterScale, scale) + chunk(IdObject, object);
  bytes = chunk(IdMain, chunk(IdVersion, version) + chunk(IdEditor, editor) + keyframerChunk(shape));
  return true;
}

bool write3ds(const std::string& path, const Shape& shape, const MaterialColour& colour, std::string& error) {
  std::string bytes;
  // Encoding comes before fopen, because "wb" empties an existing file; a refused shape leaves
  // that file alone.
  if (!encode3ds(shape, colour, bytes, error)) return false;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  // Buffered data may fail to reach the disk only at fclose, so its result counts too. release()
  // hands the file over so it is not closed twice; after a short fwrite, fclose is skipped here
  // and the unique_ptr closes it.
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() ||
      std::fclose(file.release()) != 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    std::remove(path.c_str());
    return false;
  }
  return true;
}

}  // namespace assets
