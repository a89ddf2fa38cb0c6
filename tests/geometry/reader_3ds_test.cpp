// The 3DS reader: files as modelling tools write them, the flat walk, lists
// cut off or out of place, and the files that end the process.
// Needs: posix
#include "geometry/reader_3ds.h"

#include "platform/doubles/doubles.h"
#include "scene/scene.h"
#include "support/capabilities.h"
#include "support/fixture_writers.h"

#include <gtest/gtest.h>

namespace {

using namespace testsupport;
using platform::doubles::BoxRecorder;
using platform::doubles::ProcessEndTrap;
using scene::Scene;

const Object3ds Quad{"Box01",
                     {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 4}},
                     {{0, 1, 2}, {0, 2, 3}},
                     {{0, 0}, {1, 0}, {1, 1}, {0, 0.25f}}};

void import(Scene& s, const Bytes& bytes, float scale = 1.0f) {
  display::FailureLog shown;
  EXPECT_FALSE(s.import3ds(writeTempFile("mesh.3ds", bytes).c_str(), scale, shown));
}

TEST(Reader3ds, ToolFileGivesScaledMeshesWithNormalsAndRings) {
  Scene s;
  import(s, toolFile3ds(toolObject3ds(Quad)), 0.5f);
  // The box, then the camera and light objects: they add meshes without geometry.
  ASSERT_EQ(s.meshCount, 3);
  ASSERT_EQ(s.meshes.size(), 3u);
  const geometry::Mesh& m = s.meshes[0];
  ASSERT_EQ(m.vertexCount, 4);
  ASSERT_EQ(m.vertices.size(), 4u);
  EXPECT_EQ(m.vertices[2].position.x, 1.0f);
  EXPECT_EQ(m.vertices[2].position.y, 1.0f);
  EXPECT_EQ(m.vertices[3].position.z, 2.0f);
  EXPECT_EQ(m.vertices[3].restPosition.z, 2.0f);
  EXPECT_EQ(m.vertices[3].restPosition.y, 1.0f);
  EXPECT_EQ(m.vertices[3].position.w, 0.0f);
  EXPECT_EQ(m.vertices[1].u, 1.0f);
  EXPECT_EQ(m.vertices[3].v, 0.25f);  // not flipped
  ASSERT_EQ(m.faceCount, 2);
  EXPECT_EQ(m.faces[1].a, 0);
  EXPECT_EQ(m.faces[1].b, 2);
  EXPECT_EQ(m.faces[1].c, 3);
  // Normals computed: the first face lies in z = 0, counter-clockwise.
  EXPECT_EQ(m.faces[0].normal.z, 1.0f);
  EXPECT_EQ(m.vertices[1].normal.z, 1.0f);
  // Rings with factor 2 about the origin: vertex 3 at (0, 1, 2) is at distance sqrt(5).
  EXPECT_EQ(m.vertices[3].ring, 4);
  EXPECT_EQ(m.vortexRingMax, 4);
  EXPECT_EQ(m.vortexHistory.size(), 5u);
  for (int i : {1, 2}) {
    EXPECT_EQ(s.meshes[i].vertexCount, 0);
    EXPECT_EQ(s.meshes[i].faceCount, 0);
    EXPECT_EQ(s.meshes[i].vortexHistory.size(), 1u);
  }
}

TEST(Reader3ds, ObjectWithoutMappingKeepsUvZero) {
  Object3ds plain = Quad;
  plain.uv.clear();
  Scene s;
  import(s, file3ds(chunk3ds(0x3D3D, toolObject3ds(plain))));
  ASSERT_EQ(s.meshCount, 1);
  for (const auto& v : s.meshes[0].vertices) {
    EXPECT_EQ(v.u, 0.0f);
    EXPECT_EQ(v.v, 0.0f);
  }
}

TEST(Reader3ds, SecondImportAppendsAndRecomputesEveryMesh) {
  Scene s;
  import(s, file3ds(chunk3ds(0x3D3D, toolObject3ds(Quad))));
  // Move the first mesh; only a later import recomputes its normals and rings.
  // (An import appends to the list, so the first mesh is looked up afresh.)
  for (auto& v : s.meshes[0].vertices) v.position.z = v.position.x;  // tilt the plane
  s.meshes[0].vortexHistory[0].x = 3;
  Object3ds other = Quad;
  other.points = {{5, 0, 0}, {6, 0, 0}, {5, 1, 0}};
  other.faces = {{0, 1, 2}};
  import(s, file3ds(chunk3ds(0x3D3D, toolObject3ds(other))));
  ASSERT_EQ(s.meshCount, 2);
  EXPECT_EQ(s.meshes[1].vertices[0].position.x, 5.0f);
  EXPECT_NEAR(s.meshes[0].faces[0].normal.x, -0.70710677f, 1e-6);
  EXPECT_EQ(s.meshes[0].vortexHistory[0].x, 0.0f);

  // A file holding only the main chunk header adds nothing but still recomputes.
  s.meshes[0].vertices[0].normal.set(9, 9, 9, 0);
  import(s, chunkHeader3ds(0x4D4D, 6));
  EXPECT_EQ(s.meshCount, 2);
  EXPECT_NE(s.meshes[0].vertices[0].normal.x, 9.0f);
}

TEST(Reader3ds, TheWalkIsFlatAndListsGoToTheLastMesh) {
  Scene s;
  import(s, file3ds(chunk3ds(0x3D3D, toolObject3ds(Quad))));
  // A file whose lists come before its own object: they go to the mesh of the
  // earlier import. An object block hidden in an unknown chunk is not seen.
  const Bytes lists = vertexList3ds({{1, 1, 1}, {3, 3, 3}}) + mappingList3ds({{0.5f, 0.5f}});
  const Bytes hidden = chunk3ds(0xB000, objectBlock3ds("Ghost", Bytes()));
  import(s, file3ds(lists + hidden + objectBlock3ds("Empty", Bytes())));
  ASSERT_EQ(s.meshCount, 2);
  ASSERT_EQ(s.meshes[0].vertexCount, 2);
  EXPECT_EQ(s.meshes[0].vertices[1].position.y, 3.0f);
  EXPECT_EQ(s.meshes[0].vertices[0].u, 0.5f);
  EXPECT_EQ(s.meshes[0].faceCount, 2);  // faces kept, now partly out of range
  EXPECT_EQ(s.meshes[0].faces[1].c, 3);
  EXPECT_FALSE(s.meshes[0].faceInRange(s.meshes[0].faces[1]));
}

TEST(Reader3ds, MalformedContentIsContained) {
  struct Case {
    const char* what;
    Bytes bytes;
    int meshes;       // meshes after the import
    int vertexCount;  // of mesh 0, when there is one
    int faceCount;
  } cases[] = {
      {"lists before any mesh are skipped by their length",
       file3ds(vertexList3ds({{1, 2, 3}}) + faceList3ds({{0, 0, 0}}) + mappingList3ds({{1, 1}}) +
               objectBlock3ds("A", triMesh3ds(vertexList3ds({{1, 2, 3}})))),
       1, 1, 0},
      {"a chunk shorter than its header ends the walk",
       file3ds(chunkHeader3ds(0x1234, 3) + objectBlock3ds("A", Bytes())), 0, 0, 0},
      {"a zero-length chunk ends the walk", file3ds(chunkHeader3ds(0xB000, 0) + objectBlock3ds("A", Bytes())),
       0, 0, 0},
      {"a chunk longer than the file ends the walk",
       file3ds(objectBlock3ds("A", Bytes()) + chunkHeader3ds(0xAFFF, 0xFFFFFFFF) + "xx"), 1, 0, 0},
      {"a header cut off ends the walk", file3ds(objectBlock3ds("A", Bytes())) + "\x10\x41\x05", 1, 0, 0},
      {"a vertex list cut off keeps the records there are",
       file3ds(objectBlock3ds("A", Bytes())) + le16(0x4110) + le32(200) + le16(4) + leFloat(1) + leFloat(2) +
           leFloat(3) + leFloat(4),
       1, 1, 0},
      {"a face list cut off keeps the records there are",
       file3ds(objectBlock3ds("A", Bytes())) + le16(0x4120) + le32(200) + le16(65535) + le16(1) + le16(2) +
           le16(3) + le16(0) + le16(4),
       1, 0, 1},
      {"a face count of 65535 in a file of a few bytes takes no memory for them",
       file3ds(objectBlock3ds("A", Bytes())) + le16(0x4120) + le32(200) + le16(65535) + le16(1), 1, 0, 0},
      {"a count cut off leaves the list alone",
       file3ds(objectBlock3ds("A", Bytes())) + le16(0x4110) + le32(8) + "\x01", 1, 0, 0},
      {"an object name running to the end of the file",
       file3ds(Bytes()) + le16(0x4000) + le32(6) + "Unterminated", 1, 0, 0},
  };
  for (const Case& c : cases) {
    Scene s;
    import(s, c.bytes);
    ASSERT_EQ(s.meshCount, c.meshes) << c.what;
    ASSERT_EQ(int(s.meshes.size()), c.meshes) << c.what;
    if (c.meshes == 0) continue;
    const geometry::Mesh& m = s.meshes[0];
    EXPECT_EQ(m.vertexCount, c.vertexCount) << c.what;
    EXPECT_EQ(int(m.vertices.size()), c.vertexCount) << c.what;
    EXPECT_EQ(m.faceCount, c.faceCount) << c.what;
    EXPECT_EQ(int(m.faces.size()), c.faceCount) << c.what;
  }
}

TEST(Reader3ds, ListsCutOffHoldTheRecordsTheFileCarries) {
  Scene s;
  // Three vertices announced, one and a third there; then, in a second
  // object, 65535 vertices announced and two there: each list is as long as
  // the bytes it has, whatever its count says.
  import(s, file3ds(objectBlock3ds("A", Bytes())) + le16(0x4110) + le32(200) + le16(3) + leFloat(1) +
                leFloat(2) + leFloat(3) + leFloat(4));
  const geometry::Mesh& m = s.meshes[0];
  ASSERT_EQ(m.vertexCount, 1);
  ASSERT_EQ(m.vertices.size(), 1u);
  EXPECT_EQ(m.vertices[0].position.z, 3.0f);
  Scene t;
  import(t, file3ds(objectBlock3ds("B", Bytes())) + le16(0x4110) + le32(200) + le16(65535) + leFloat(1) +
                leFloat(2) + leFloat(3) + leFloat(4) + leFloat(5) + leFloat(6));
  ASSERT_EQ(t.meshes[0].vertexCount, 2);
  EXPECT_EQ(t.meshes[0].vertices[1].restPosition.z, 6.0f);
}

TEST(Reader3ds, MappingRecordsBeyondTheVerticesAreNotStored) {
  Scene s;
  // Mapping before the vertex list: nothing to hold it; the list that follows
  // brings fresh vertices. Then three records for two vertices.
  import(s, file3ds(objectBlock3ds("A", mappingList3ds(
                                            {{ 7,
                                               7 }}) +
                                            vertexList3ds({{1, 0, 0},
                                                           { 0,
                                                             1,
                                                             0 }}) +
                                            mappingList3ds({{0.1f, 0.2f},
                                                            {0.3f, 0.4f},
                                                            { 5,
                                                              6 }}) +
                                            faceList3ds(
                                                {{ 0,
                                                   1,
                                                   9 }}))));
  const geometry::Mesh& m = s.meshes[0];
  ASSERT_EQ(m.vertexCount, 2);
  EXPECT_EQ(m.vertices[0].u, 0.1f);
  EXPECT_EQ(m.vertices[1].v, 0.4f);
  ASSERT_EQ(m.faceCount, 1);  // the faces after the long mapping list are still read
  EXPECT_EQ(m.faces[0].c, 9);
  EXPECT_FALSE(m.faceInRange(m.faces[0]));  // out of range: no normal
  EXPECT_EQ(m.vertices[0].normal.z, 0.0f);
}

TEST(Reader3ds, ChunkMessagesNameEveryRecognisedChunkInOrder) {
  BoxRecorder boxes;
  geometry::ChunkMessageSwitch = true;
  Scene s;
  import(s, file3ds(chunk3ds(0x3D3D, objectBlock3ds("A", triMesh3ds(vertexList3ds(
                                                                        {{ 1,
                                                                           0,
                                                                           0 }}) +
                                                                    mappingList3ds(
                                                                        {{ 0,
                                                                           0 }}) +
                                                                    faceList3ds(
                                                                        {{ 0,
                                                                           0,
                                                                           0 }})))) +
                    chunk3ds(0xB000, Bytes("keyframes"))));
  geometry::ChunkMessageSwitch = false;
  const char* expected[] = {"CHUNK_3DEDITOR", "CHUNK_OBJBLOCK", "Creating new object", "CHUNK_TRIMESH",
                            "CHUNK_VERTLIST", "CHUNK_MAPLIST",  "CHUNK_FACELIST"};
  ASSERT_EQ(boxes.boxes().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(boxes.boxes()[i].text, expected[i]);
    EXPECT_EQ(boxes.boxes()[i].caption, "multimedia info");
    EXPECT_EQ(boxes.boxes()[i].flags, platform::MB_OK);
  }

  boxes.boxes().clear();
  import(s, toolFile3ds(toolObject3ds(Quad)));  // switch off: silent
  EXPECT_TRUE(boxes.boxes().empty());
}

// The reader shows the box and gives back a failure that ends the show;
// the process goes on (ending it is the entry's).
TEST(Reader3ds, UnreadableOrForeignFilesShowTheirBoxAndEndTheShow) {
  TALV_SKIP_UNLESS(testsupport::SystemCanMakePipes, "make a named pipe (mkfifo makes a regular file)");
  struct Case {
    std::string path;
    const char* box;
  } cases[] = {
      {tempDirectory() + "/missing.3ds", "cannot open 3ds-file"},
      {tempDirectory(), "cannot open 3ds-file"},                        // a directory
      {testsupport::makeTempPipe("pipe.3ds"), "cannot open 3ds-file"},  // never waited on
      {writeTempFile("empty.3ds", Bytes()), "3dsfile fucked up"},
      {writeTempFile("short.3ds", "MM"), "3dsfile fucked up"},
      {writeTempFile("late.3ds", chunk3ds(0x0002, le32(3)) + file3ds(Bytes())),
       "3dsfile fucked up"},  // a main chunk that is not first
      {writeTempFile("lwo.3ds", fileLwo(Bytes())), "3dsfile fucked up"},
  };
  for (const Case& c : cases) {
    BoxRecorder boxes;
    ProcessEndTrap trap;
    Scene s;
    display::FailureLog shown;
    display::Failure failure;
    ASSERT_NO_THROW(failure = s.import3ds(c.path.c_str(), 1.0f, shown)) << c.path;
    EXPECT_TRUE(failure.endsShow) << c.path;
    EXPECT_EQ(failure.text, c.box);
    ASSERT_EQ(boxes.boxes().size(), 1u) << c.path;
    EXPECT_EQ(boxes.boxes()[0].text, c.box);
    EXPECT_EQ(boxes.boxes()[0].caption, "multimedia error");
    EXPECT_EQ(s.meshCount, 0);
  }
}

}  // namespace

// Read with a failure log, the same files give their failure back: the box
// the program shows for it is in the record, nothing is shown from a quiet
// log, and the process goes on.
TEST(Reader3ds, WithALogAFileThatWouldEndTheProcessIsGivenBackAsAFailure) {
  using display::FailureKind;
  struct Case {
    std::string path;
    FailureKind kind;
    const char* box;
  } cases[] = {
      {tempDirectory() + "/missing.3ds", FailureKind::MeshFileUnreadable, "cannot open 3ds-file"},
      {tempDirectory(), FailureKind::MeshFileUnreadable, "cannot open 3ds-file"},
      {writeTempFile("empty.3ds", Bytes()), FailureKind::MeshFileNot3ds, "3dsfile fucked up"},
      {writeTempFile("late.3ds", chunk3ds(0x0002, le32(3)) + file3ds(Bytes())), FailureKind::MeshFileNot3ds,
       "3dsfile fucked up"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    BoxRecorder boxes;
    ProcessEndTrap trap;
    display::FailureLog log;
    log.show = false;
    geometry::MeshList meshes;
    display::Failure failure;
    ASSERT_NO_THROW(failure = geometry::read3ds(c.path.c_str(), 1.0f, meshes, log));
    EXPECT_EQ(failure.kind, c.kind);
    EXPECT_EQ(failure.file, c.path);
    EXPECT_EQ(failure.line, 0);
    EXPECT_EQ(failure.text, c.box);
    EXPECT_EQ(failure.caption, "multimedia error");
    EXPECT_EQ(failure.flags, platform::MB_OK);
    EXPECT_TRUE(failure.endsShow);
    ASSERT_EQ(log.failures.size(), 1u);
    EXPECT_EQ(log.failures[0].text, c.box);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_TRUE(meshes.empty());
  }

  // A showing log shows the box once, and still gives the failure back.
  BoxRecorder boxes;
  ProcessEndTrap trap;
  display::FailureLog shown;
  Scene s;
  display::Failure failure;
  ASSERT_NO_THROW(failure = s.import3ds(cases[2].path.c_str(), 1.0f, shown));
  EXPECT_EQ(failure.kind, FailureKind::MeshFileNot3ds);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "3dsfile fucked up");
  EXPECT_EQ(boxes.boxes()[0].caption, "multimedia error");

  // A good file: no failure, nothing logged, its mesh read.
  display::FailureLog quiet;
  quiet.show = false;
  failure = s.import3ds(writeTempFile("good.3ds", toolFile3ds(toolObject3ds(Quad))).c_str(), 1.0f, quiet);
  EXPECT_FALSE(failure);
  EXPECT_TRUE(quiet.failures.empty());
  EXPECT_EQ(s.meshCount, 3);
}
