// Mesh records and Mesh::computeNormals.
#include "geometry/mesh.h"

#include <gtest/gtest.h>

using geometry::Face;
using geometry::Mesh;
using geometry::Vector;

namespace {

Mesh meshOf(std::initializer_list<Vector> points, std::initializer_list<Face> faces) {
  Mesh mesh;
  for (const Vector& p : points) {
    geometry::Vertex v;
    v.position = v.restPosition = p;
    mesh.vertices.push_back(v);
  }
  mesh.faces.assign(faces.begin(), faces.end());
  mesh.vertexCount = int32_t(mesh.vertices.size());
  mesh.faceCount = int32_t(mesh.faces.size());
  return mesh;
}

Vector at(float x, float y, float z) {
  Vector v;
  v.set(x, y, z, 0);
  return v;
}

Face face(int a, int b, int c) {
  Face f;
  f.a = a, f.b = b, f.c = c;
  return f;
}

void expectNormal(const Vector& n, float x, float y, float z) {
  EXPECT_EQ(n.x, x);
  EXPECT_EQ(n.y, y);
  EXPECT_EQ(n.z, z);
}

}  // namespace

TEST(Mesh, FreshMeshHasTheInitialSwitches) {
  Mesh mesh;
  EXPECT_TRUE(mesh.visible);
  EXPECT_TRUE(mesh.cullFace);
  EXPECT_TRUE(mesh.cullBack);
  EXPECT_FALSE(mesh.magnetic);
  EXPECT_FALSE(mesh.blend);
  EXPECT_FALSE(mesh.vortex);
  EXPECT_EQ(mesh.mappingMode, geometry::TextureMapping);
  EXPECT_EQ(mesh.textureId, 0);
  EXPECT_EQ(mesh.vertexCount + mesh.faceCount + mesh.vortexRingMax, 0);
  EXPECT_TRUE(mesh.vortexHistory.empty());
}

TEST(MeshNormals, SingleTriangleFacesTheViewer) {
  Mesh mesh = meshOf({at(0, 0, 0), at(1, 0, 0), at(0, 1, 0)}, {face(0, 1, 2)});
  mesh.computeNormals();
  expectNormal(mesh.faces[0].normal, 0, 0, 1);
  for (const auto& v : mesh.vertices) expectNormal(v.normal, 0, 0, 1);
}

TEST(MeshNormals, SharedVerticesAverageWithoutRenormalising) {
  // Face 0 lies in z = 0 (normal +z); face 1 in y = 0 (normal +y). Vertices
  // 0 and 1 are shared. Their normals need face 1's normal, which exists
  // only if every face normal is formed before any vertex normal.
  Mesh mesh = meshOf({at(0, 0, 0), at(1, 0, 0), at(0, 1, 0), at(0, 0, -1)}, {face(0, 1, 2), face(0, 1, 3)});
  mesh.computeNormals();
  expectNormal(mesh.faces[1].normal, 0, 1, 0);
  expectNormal(mesh.vertices[0].normal, 0, 0.5f, 0.5f);  // length about 0.707, not 1
  expectNormal(mesh.vertices[1].normal, 0, 0.5f, 0.5f);
  expectNormal(mesh.vertices[2].normal, 0, 0, 1);
  expectNormal(mesh.vertices[3].normal, 0, 1, 0);
}

TEST(MeshNormals, FaceNormalKeepsItsLengthBeforeNormalising) {
  Mesh mesh = meshOf({at(0, 0, 0), at(2, 0, 0), at(0, 3, 0)}, {face(0, 1, 2)});
  mesh.computeNormals();
  EXPECT_EQ(mesh.faces[0].normal.length, 6.0f);
}

TEST(MeshNormals, CrossProductIsEvaluatedInDouble) {
  const Vector A = at(0.1f, 0.2f, 0.3f);
  const Vector B = at(1.10100007f, 1.00100005f, 3.30069995f);
  const Vector C = at(1.70000005f, 2.90030003f, 0.699999988f);
  Mesh mesh = meshOf({A, B, C}, {face(0, 1, 2)});
  mesh.computeNormals();
  // The x component the cross product gives in double, and in float.
  const double inDouble =
      (double(B.y) - A.y) * (double(C.z) - A.z) - (double(B.z) - A.z) * (double(C.y) - A.y);
  const float inFloat = (B.y - A.y) * (C.z - A.z) - (B.z - A.z) * (C.y - A.y);
  ASSERT_NE(float(inDouble), inFloat);  // the fixture tells the two apart
  Vector expected;
  expected.x = float(inDouble);
  expected.y = float((double(B.z) - A.z) * (double(C.x) - A.x) - (double(B.x) - A.x) * (double(C.z) - A.z));
  expected.z = float((double(B.x) - A.x) * (double(C.y) - A.y) - (double(B.y) - A.y) * (double(C.x) - A.x));
  expected.normalize();
  expectNormal(mesh.faces[0].normal, expected.x, expected.y, expected.z);
}

TEST(MeshNormals, DegenerateTriangleCountsWithAZeroNormal) {
  // Face 1 has two equal corners: normal (0, 0, 0), still counted in the average.
  Mesh mesh = meshOf({at(0, 0, 0), at(1, 0, 0), at(0, 1, 0)}, {face(0, 1, 2), face(0, 0, 1)});
  mesh.computeNormals();
  expectNormal(mesh.faces[1].normal, 0, 0, 0);
  expectNormal(mesh.vertices[2].normal, 0, 0, 1);
  expectNormal(mesh.vertices[1].normal, 0, 0, 0.5f);            // two faces
  expectNormal(mesh.vertices[0].normal, 0, 0, float(1.0 / 3));  // face 1 names it twice
}

TEST(MeshNormals, UnusedVertexAndBadIndicesAreHarmless) {
  Mesh mesh = meshOf({at(0, 0, 0), at(1, 0, 0), at(0, 1, 0), at(5, 5, 5)},
                     {face(0, 1, 2), face(0, 1, 70000), face(-1, 1, 2)});
  mesh.vertices[3].normal.set(9, 9, 9, 0);
  mesh.computeNormals();
  ASSERT_EQ(mesh.faces.size(), 3u);  // bad faces stay in the list as read
  EXPECT_EQ(mesh.faces[1].c, 70000);
  EXPECT_FALSE(mesh.faceInRange(mesh.faces[1]));
  expectNormal(mesh.faces[1].normal, 0, 0, 0);  // no normal
  EXPECT_FALSE(mesh.faceInRange(mesh.faces[2]));
  expectNormal(mesh.vertices[3].normal, 0, 0, 0);  // no face uses it
  expectNormal(mesh.vertices[0].normal, 0, 0, 1);  // only the good face counts
}
