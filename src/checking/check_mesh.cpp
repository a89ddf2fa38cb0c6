// check_mesh.cpp - the mesh part of the content check: each mesh file a
// scene's FILENAME line names, tried with the 3DS reader and walked by its
// chunks (geometry/check_3ds.h), then what the reader made of it as the
// loaded scene draws it.
//
// Errors: a file the reader refuses (the program ends), chunks the reader
// reads otherwise than written, and in a file the walk finds sound: a mesh
// drawn as triangles with no face once read, a textured mesh with no
// mapping coordinates once read (a chunk id or length damaged so that the
// reader passed over the list), and a file in which no object is read
// though a vertex list is there. Warnings: a file holding no object at all
// (an empty export) and one holding several objects.
// Not here: the scene file's entries (check_scene.cpp).
// Depends on the scene's 3DS import, geometry/check_3ds.h, the mesh records,
// the checked opening of text_file.h and check_parts.h.
#include "checking/check_parts.h"

#include "geometry/check_3ds.h"
#include "geometry/mesh.h"
#include "platform/text_file.h"
#include "scene/scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace checking {
namespace {

constexpr uint16_t VertexListId = 0x4110;  // a 3DS object's vertex list chunk
constexpr int64_t ChunkHeaderBytes = 6;    // id and length
constexpr int64_t VertexRecordBytes = 12;  // three floats
constexpr long MeshScanLimit = 1L << 28;   // bytes of a file searched for a lost vertex list

// A vertex list somewhere in a file's bytes: a chunk header whose length is
// exactly its count's records (header, count, 12 bytes a vertex), which
// bytes of anything else almost never are.
struct FoundVertexList {
  int64_t at = -1;  // byte of its header; -1 none
  int64_t vertices = 0;
};

FoundVertexList findVertexList(const std::string& path) {
  FoundVertexList found;
  const platform::ContentFile file = platform::openContentFile(path.c_str());
  if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) return found;
  const long size = std::ftell(file.get());
  if (size <= 0 || size > MeshScanLimit || std::fseek(file.get(), 0, SEEK_SET) != 0) return found;
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
  if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) return found;
  for (std::size_t i = 0; i + ChunkHeaderBytes + 2 <= bytes.size(); ++i) {
    const unsigned char* b = &bytes[i];
    if ((b[0] | b[1] << 8) != VertexListId) continue;
    const int64_t length = int64_t(b[2] | b[3] << 8 | b[4] << 16) | int64_t(b[5]) << 24;
    const int64_t count = b[6] | b[7] << 8;
    if (count > 0 && length == ChunkHeaderBytes + 2 + count * VertexRecordBytes &&
        int64_t(i) + length <= int64_t(bytes.size())) {
      found.at = int64_t(i);
      found.vertices = count;
      return found;
    }
  }
  return found;
}

// Whether every vertex of the mesh has texture coordinates 0,0: what the
// reader leaves when it read no mapping list for the object.
bool noMapping(const geometry::Mesh& mesh) {
  for (const geometry::Vertex& vertex : mesh.vertices)
    if (vertex.u != 0.0f || vertex.v != 0.0f) return false;
  return true;
}

std::string count(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Where an object's points lie and how many of its faces have an area, as
// the reader left them (SCALEVALUE applied): a point far outside the scene
// is a damaged coordinate or scale, faces with no area draw nothing.
void checkObjectGeometry(SceneWatch& watch, const MeshFileEntry& file, const geometry::Mesh& mesh,
                         std::size_t object, bool flare) {
  double farthest = 0.0;
  for (const geometry::Vertex& vertex : mesh.vertices) {
    const geometry::Vector& p = vertex.restPosition;
    for (const float c : {p.x, p.y, p.z}) {
      // Not finite: the file's number or the scale is reported as such,
      // and what it does to the faces follows from that.
      if (!std::isfinite(c)) return;
      farthest = std::max(farthest, std::fabs(double(c)));
    }
  }
  const std::string name = file.path + ": object " + std::to_string(object + 1);
  if (farthest > SceneReach)
    watch.problem(file.line, false,
                  name + " has a coordinate of " + shortNumber(farthest) +
                      " (SCALEVALUE applied), far outside "
                      "the scene: nothing beyond " +
                      shortNumber(SceneReach) +
                      " units of the origin is ever seen (a damaged coordinate or scale)");
  if (flare || mesh.faces.empty()) return;  // flares draw no faces
  std::size_t flat = 0, inRange = 0;
  for (const geometry::Face& face : mesh.faces) {
    if (!mesh.faceInRange(face)) continue;  // reported by the chunk walk
    ++inRange;
    // computeNormals keeps the cross product's length: 0 (or no number) for no area.
    if (!(face.normal.length > 0.0f)) ++flat;
  }
  if (inRange == 0 || flat < FlatFaceShare * double(inRange)) return;
  if (flat == inRange)
    watch.problem(file.line, false,
                  name + ": none of its " + count(inRange, "face has", "faces have") +
                      " an area (the corners of each lie on one line): nothing of it is drawn");
  else
    watch.problem(file.line, true,
                  name + ": " + std::to_string(flat) + " of its " + std::to_string(inRange) +
                      " faces have no area (their corners lie on one line): they draw nothing");
}

}  // namespace

bool tryMeshFile(SceneWatch& watch, const scene::SceneEntry& entry, const std::string& path, bool& broken) {
  broken = false;
  const std::string shown = shownName(path);  // in messages
  const FileState state = fileState(path);
  if (state == FileState::NotRegular) {  // never opened: a pipe or device might not end
    watch.problem(
        entry.line, false,
        shown + fileStateWords(state) + ": the program ends at start-up (\"cannot open 3ds-file\")");
    return false;
  }
  display::FailureLog log = quietLog();
  scene::Scene scratch;
  const display::Failure failure = scratch.import3ds(path.c_str(), entry.scale, log);
  const geometry::Check3ds structure = geometry::check3dsFile(path.c_str());
  if (!failure) {
    for (const std::string& fault : structure.faults) watch.problem(entry.line, false, shown + ": " + fault);
    if (structure.ignoredBytes > 0)
      watch.problem(entry.line, true,
                    shown + ": the " + count(std::size_t(structure.ignoredBytes), "byte", "bytes") +
                        " after its last chunk are ignored");
    broken = !structure.faults.empty();
    return true;
  }
  if (failure.kind == display::FailureKind::MeshFileNot3ds)
    watch.problem(entry.line, false,
                  shown + " is " + geometry::first3dsProblem(structure) + ": the program ends at start-up");
  else
    watch.problem(entry.line, false,
                  shown + fileStateWords(state == FileState::Regular ? FileState::Unreadable : state) +
                      ": the program ends at start-up (\"" + failure.text + "\")");
  return false;
}

void checkMeshes(SceneWatch& watch, const scene::Scene& scene) {
  for (std::size_t i = 0; i < watch.meshFiles.size(); ++i) {
    const MeshFileEntry& file = watch.meshFiles[i];
    // A refused or broken file is reported with its entry; what the reader
    // made of it says nothing more.
    if (file.refused || file.broken) continue;
    const std::size_t end =
        i + 1 < watch.meshFiles.size() ? watch.meshFiles[i + 1].firstMesh : scene.meshes.size();
    const std::size_t added = end - file.firstMesh;
    if (added == 0) {
      const FoundVertexList lost = findVertexList(file.path);
      if (lost.at >= 0)
        watch.problem(file.line, false,
                      file.path + " holds a vertex list of " +
                          count(std::size_t(lost.vertices), "vertex", "vertices") + " at byte " +
                          std::to_string(lost.at) +
                          ", and the program reads no object from it (a chunk id or length before it is "
                          "damaged): nothing is drawn for it, and this line's settings go to no mesh of it");
      else
        watch.problem(
            file.line, true,
            file.path +
                " holds no object: nothing is drawn for it, and this line's settings go to no mesh of it");
    } else if (added > 1) {
      watch.problem(file.line, true,
                    file.path + " holds " + std::to_string(added) +
                        " objects: this line's settings go to one mesh only, and the FILENAME lines after it "
                        "configure the others (give each object a file of its own)");
    }
    for (std::size_t m = file.firstMesh; m < end; ++m)
      checkObjectGeometry(watch, file, scene.meshes[m], m - file.firstMesh,
                          m == i && scene.meshes[m].mappingMode == geometry::FlarePoints);
    // The i-th FILENAME line's settings go to the scene's i-th mesh: judged
    // only while that is this file's own (every file before gave one mesh),
    // since after a file of no or several objects the settings fall to
    // meshes they were not written for, which the warnings above say.
    if (file.firstMesh != i || added == 0) continue;
    const geometry::Mesh& mesh = scene.meshes[i];
    if (!mesh.visible) continue;
    if (mesh.vertices.empty()) {
      watch.problem(
          file.line, false,
          file.path +
              ": object 1 has no vertex once read (its vertex list's chunk id or a length before it "
              "is damaged, or the list was never written): nothing of it is drawn");
      continue;
    }
    if (mesh.mappingMode == geometry::FlarePoints) continue;  // flares draw their vertices only
    const std::string object =
        file.path + ": object 1 (" + count(mesh.vertices.size(), "vertex", "vertices") + ")";
    if (mesh.faces.empty()) {
      watch.problem(file.line, false,
                    object +
                        " is drawn as triangles and has no face once read (its face list's chunk id or a "
                        "length before it is damaged, or the list was never written): nothing of it is "
                        "drawn");
      continue;
    }
    const int32_t lines = watch.report->textureLines;
    const bool textured = lines < 0 || (mesh.textureId >= 0 && mesh.textureId < lines);
    if (mesh.mappingMode == geometry::TextureMapping && textured && noMapping(mesh))
      watch.problem(file.line, false,
                    object +
                        " is texture mapped and has no mapping coordinates once read (its mapping list's "
                        "chunk id or a length before it is damaged, or the list was never written): its "
                        "texture is drawn as one colour");
  }
}

}  // namespace checking
