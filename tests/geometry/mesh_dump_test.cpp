// The mesh text dump: its exact format, an empty scene, an unwritable path.
// Needs: lf-text
#include "scene/scene.h"
#include "support/capabilities.h"
#include "support/fixture_writers.h"

#include <gtest/gtest.h>

namespace {

using testsupport::readFileBytes;
using testsupport::tempDirectory;

TEST(MeshDump, ExactFormatOfEveryMesh) {
  scene::Scene s;
  geometry::Mesh mesh;
  geometry::Vertex v;
  v.position.set(1, -2.5f, 0, 0);
  v.restPosition.set(9, 9, 9, 0);  // the dump shows the current position
  v.u = 0.5f;
  v.v = 1;
  v.normal.set(0, 0, 1, 0);
  mesh.vertices = {v, geometry::Vertex{}};
  // The counts are fields of their own, and filling the vectors does not update them. Each is set
  // by hand to match its list, here and for the faces and meshes below.
  mesh.vertexCount = 2;
  geometry::Face f;
  f.a = 0;
  f.b = 1;
  // Far beyond the two vertices: the dump prints a face's indices as they are stored, with no
  // range check, so 65535 comes out unchanged.
  f.c = 65535;
  mesh.faces = {f};
  mesh.faceCount = 1;
  s.meshes.push_back(std::move(mesh));
  // A mesh with nothing in it still gets its number, both headings and its end line.
  s.meshes.push_back(geometry::Mesh{});
  s.meshCount = 2;

  const std::string path = tempDirectory() + "/dump.txt";
  s.dumpMeshes(path.c_str());
  // Compared byte for byte, so spacing, blank lines, the six decimals and the line ends all count.
  EXPECT_EQ(readFileBytes(path),
            "number of objects        : 2\n"
            "object no                : 0\n"
            "total number of vertices : 2\n"
            "total number of faces    : 1\n"
            "\nvertices and u/v-coords\n\n"
            "x: 1.000000 y: -2.500000 z: 0.000000\n"
            "u: 0.500000 v: 1.000000\n"
            "nx: 0.000000 ny: 0.000000 nz: 1.000000\n"
            "x: 0.000000 y: 0.000000 z: 0.000000\n"
            "u: 0.000000 v: 0.000000\n"
            "nx: 0.000000 ny: 0.000000 nz: 0.000000\n"
            "\nfaces\n\n"
            "a: 0 b: 1 c: 65535\n"
            "\n(end of object)\n\n"
            "object no                : 1\n"
            "total number of vertices : 0\n"
            "total number of faces    : 0\n"
            "\nvertices and u/v-coords\n\n"
            "\nfaces\n\n"
            "\n(end of object)\n\n");

  // Dumping again replaces the file; an empty scene gives one line.
  scene::Scene empty;
  empty.dumpMeshes(path.c_str());
  EXPECT_EQ(readFileBytes(path), "number of objects        : 0\n");
}

TEST(MeshDump, UnwritablePathPrintsAnErrorAndReturns) {
  TALV_SKIP_UNLESS(testsupport::SystemCanCaptureOutput, "capture standard output");
  scene::Scene s;
  // The folders in between do not exist, so the file cannot be opened for writing.
  const std::string path = tempDirectory() + "/no/such/dir/dump.txt";
  ::testing::internal::CaptureStdout();
  s.dumpMeshes(path.c_str());
  // The whole output is compared, so the error must be printed once and nothing else with it.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "[ERROR]: Cannot open " + path + "\n");
}

}  // namespace
