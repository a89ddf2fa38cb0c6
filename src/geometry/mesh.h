// mesh.h - the mesh records (Vertex, Face, Mesh, MappingMode) and normals.
//
// A Mesh is a plain value: its vertex and face arrays and its vortex
// history, faces naming their corners by index, so a copy (the compiler's)
// is a mesh of its own and carries every field. The readers fill meshes,
// computeNormals gives them lighting normals, the scene loader sets their
// switches, the vortex bends them and the scene render draws them.
// Every member is defined in this folder: mesh.cpp (normals),
// mesh_vortex.cpp (the vortex), mesh_state.cpp (the GL steps of drawing one
// mesh), so the geometry library needs nothing from the scenes above it.
//
// Face indices are stored as the files give them. Nothing reads or writes
// outside `vertices`: a face with an index outside 0 .. vertexCount - 1 keeps
// its place in the list but gets no normal, and is not drawn.
// Depends on geometry/vector.h.
#pragma once

#include "geometry/vector.h"

#include <cstdint>
#include <vector>

namespace geometry {

// Surface mode of a mesh. The loader may store other values; they draw as
// triangles and leave texture generation as it was.
enum MappingMode : int32_t {
  TextureMapping = 1,      // the vertices' u, v
  EnvironmentMapping = 2,  // sphere-mapped generated coordinates
  FlarePoints = 3,         // a camera-facing quad per vertex instead of triangles
};

// Highest vortex ring a vertex can be given (Mesh::assignVortexRings). Real
// meshes stay far below it (with the 3DS reader's factor 2 it is a distance of
// 8192 model units); it bounds the history of a mesh with a stray vertex.
constexpr int32_t VortexRingLimit = 16384;

struct Vertex {
  Vector position;      // current position (model units); deformers move it every frame
  Vector restPosition;  // position as read from the file; `position` returns to it
  Vector normal;        // lighting normal: average of the unit face normals around it
  float u = 0.0f;       // texture coordinate
  float v = 0.0f;       // texture coordinate
  int32_t ring = 0;     // vortex ring, 0 .. Mesh::vortexRingMax
};

struct Face {
  int32_t a = 0;  // corner indices into the mesh's vertices, in file order
  int32_t b = 0;
  int32_t c = 0;
  Vector normal;  // unit normal of (B - A) x (C - A); length keeps the length before normalising
};

struct Mesh {
  std::vector<Vertex> vertices;  // vertexCount entries, file order
  std::vector<Face> faces;       // faceCount entries, file order
  Vector position;               // model offset added to every vertex when drawn
  Vector rotation;               // degrees about x, then y, then z
  int32_t faceCount = 0;         // == faces.size()
  int32_t vertexCount = 0;       // == vertices.size()
  int32_t textureId = 0;         // index into the texture table
  MappingMode mappingMode = TextureMapping;
  int32_t vortexRingMax = 0;          // highest ring among the vertices
  bool magnetic = false;              // the scene's magnets deform this mesh
  bool visible = true;                // drawn at all
  bool blend = false;                 // drawn blended and without the depth test
  bool cullFace = true;               // face culling while drawn
  bool cullBack = true;               // with cullFace: back faces when on, front when off
  bool vortex = false;                // the vortex twists this mesh
  std::vector<Vector> vortexHistory;  // vortexRingMax + 1 angle sets (radians), by ring

  // True when all three corners of the face lie inside the vertex array.
  bool faceInRange(const Face& face) const;

  // Face normals of the faces in range, then vertex normals, from the
  // current positions.
  void computeNormals();

  // Vortex (mesh_vortex.cpp).
  void assignVortexRings(float factor, const Vector& centre);
  void shiftVortexHistory();
  void twistVertex(Vector& position, Vector& normal, int32_t ring) const;
  // twistVertex for every vertex, each ring's sines and cosines made once.
  void twistVertices();
  void setVortexAngles(float x, float y, float z);
  void addVortexAngles(float x, float y, float z);

  // Drawing steps of the scene render (mesh_state.cpp).
  void applyState();
  void applyRotation() const;
};

// A list of meshes in file order, as a scene holds them; the readers append
// to one.
using MeshList = std::vector<Mesh>;

}  // namespace geometry
