// The LWOB reader: points with y negated, triangles, the four-byte id walk,
// surface names, files cut off or lying about their sizes, and the format
// errors that end the process.
#include "geometry/reader_lwo.h"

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

// Nine different coordinates, with y nonzero in each point, so a swapped axis or a missing
// negation of y changes a checked value.
const std::vector<std::array<float, 3>> Points = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};

// Imports with the program's showing log; what ends the show is given back.
display::Failure import(Scene& s, const Bytes& bytes) {
  // The log is local, so callers see a failure through the returned value and not through the
  // log's list.
  display::FailureLog shown;
  // The temporary path string lives until the end of the full expression, which keeps the pointer
  // from c_str valid for the whole import.
  return s.importLwo(writeTempFile("mesh.lwo", bytes).c_str(), shown);
}

// Covers what a well-formed file yields and what the importer leaves undone: unlike the 3DS
// import, it computes neither normals nor rings.
TEST(ReaderLwo, ToolFileGivesOneMeshWithYNegatedAndNothingComputed) {
  Scene s;
  // The scene has a magnet before the import, and the mesh must still come out without vortex
  // history.
  s.addMagnet(0, 0, 0, 1);
  import(s, toolFileLwo(Points, {{0, 1, 2}, { 2, 1, 0 }}));
  ASSERT_EQ(s.meshCount, 1);
  ASSERT_EQ(s.meshes.size(), 1u);
  const geometry::Mesh& m = s.meshes[0];
  ASSERT_EQ(m.vertexCount, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(m.vertices[i].position.x, Points[i][0]);
    EXPECT_EQ(m.vertices[i].position.y, -Points[i][1]);
    EXPECT_EQ(m.vertices[i].position.z, Points[i][2]);
    // The rest position takes the same negated y as the position, so point 0 has y = -2 in both.
    EXPECT_EQ(m.vertices[i].restPosition.y, -Points[i][1]);
    EXPECT_EQ(m.vertices[i].normal.z, 0.0f);  // no normals
    EXPECT_EQ(m.vertices[i].u, 0.0f);
  }
  ASSERT_EQ(m.faceCount, 2);
  // The second face lists its corners in reverse, 2, 1, 0, and must keep that order: the reader
  // does not rewind faces to make up for the negated y.
  EXPECT_EQ(m.faces[1].a, 2);
  EXPECT_EQ(m.faces[1].c, 0);
  EXPECT_TRUE(m.vortexHistory.empty());  // no rings either
  // This flag is a global, not part of the scene, so its value carries over into whatever runs
  // next.
  EXPECT_TRUE(geometry::lwoEndOfFile);   // kept after the call

  import(s, toolFileLwo(Points, {}));  // a second file: a second mesh after the first
  // The second import can move the list's storage, so m must not be used from here on.
  EXPECT_EQ(s.meshCount, 2);
}

// The walk looks for known ids four bytes at a time and does not step over unknown chunks by their
// size. A 4-byte body leaves the next id on a step; a 5-byte body does not, so PNTS and POLS are
// both missed and the counts stay 0. SRFS is read up to its zero byte: 7 letters and the zero make
// 8 bytes, but 6 letters make 7, which leaves the pad byte to shift the walk by one.
TEST(ReaderLwo, ChunkWalkAndSizes) {
  // One triangle on surface 1. Its list is 10 bytes after the 8-byte header: the corner count,
  // three indices and the surface, two bytes each. The cut-off case announces 20 bytes, room for
  // two such records, but the second stops after its first index and is dropped.
  const Bytes one = polygonsLwo({{3, {0, 1, 2}, 1}});
  struct Case {
    const char* what;
    Bytes chunks;
    // A point takes 12 bytes, so a size of 30 gives 30 / 12 = 2 points and the walk resumes after
    // 24 bytes, not 30. The 8 bytes of junk then pass as two unknown ids and POLS is found in
    // step.
    int vertexCount;
    int faceCount;
  } cases[] = {
      {"no POLS chunk", pointsLwo(Points), 3, 0},
      {"PNTS of size 30: two points, the bytes after them read as ids",
       Bytes("PNTS") + be32(30) + pointsLwo(Points).substr(8, 24) + "junkjunk" + one, 2, 1},
      {"an unknown chunk of size 4 keeps the walk in step",
       chunkLwo("CRVS", "abcd") + pointsLwo(Points) + one, 3, 1},
      {"an unknown chunk of odd size hides the chunks after it",
       chunkLwo("CRVS", "abcde") + pointsLwo(Points) + one, 0, 0},
      {"SRFS with a 7-letter name stays in step",
       chunkLwo("SRFS", Bytes("Default") + '\0') + pointsLwo(Points) + one, 3, 1},
      {"SRFS with a 6-letter name and a pad byte is one byte out",
       chunkLwo("SRFS", Bytes("Stones") + '\0' + '\0') + pointsLwo(Points) + one, 0, 0},
      {"SRFS with a long name: 16 bytes of it, then the walk goes on in steps of 4",
       chunkLwo("SRFS", Bytes("ABCDEFGHIJKLMNOP") + "XYZ" + '\0') + pointsLwo(Points), 3, 0},
      {"a PNTS size beyond the file is cut to what the file holds",
       Bytes("PNTS") + be32(0xFFFFFFF0) + pointsLwo(Points).substr(8), 3, 0},
      {"a POLS size beyond the file is cut to what the file holds",
       pointsLwo(Points) + Bytes("POLS") + be32(0xFFFFFFF0) + one.substr(8), 3, 1},
      {"a polygon list cut off stops there",
       pointsLwo(Points) + Bytes("POLS") + be32(20) + one.substr(8) + be16(3) + be16(1), 3, 1},
      {"an empty form", Bytes(), 0, 0},
  };
  for (const Case& c : cases) {
    Scene s;
    import(s, fileLwo(c.chunks));
    // Even an empty form adds its mesh, so the count is 1 in each case, and the assert guards the
    // indexing that follows.
    ASSERT_EQ(s.meshCount, 1) << c.what;
    const geometry::Mesh& m = s.meshes[0];
    EXPECT_EQ(m.vertexCount, c.vertexCount) << c.what;
    // The stored count and the list's real length must agree. A size of 0xFFFFFFF0 would announce
    // over 357 million points, yet both must be 3.
    EXPECT_EQ(int(m.vertices.size()), c.vertexCount) << c.what;
    EXPECT_EQ(m.faceCount, c.faceCount) << c.what;
    EXPECT_EQ(int(m.faces.size()), c.faceCount) << c.what;
  }
}

TEST(ReaderLwo, IndicesBeyondThePointsAreStoredAsRead) {
  Scene s;
  import(s, fileLwo(pointsLwo(Points) + polygonsLwo({{ 3, {0, 1, 65535}, 0 }})));
  const geometry::Mesh& m = s.meshes[0];
  ASSERT_EQ(m.faceCount, 1);
  // 65535 is the largest 16-bit index; read as a signed value it would turn into -1.
  EXPECT_EQ(m.faces[0].c, 65535);
  // The import computes no normals, so the call is made by hand; m refers to this same mesh and
  // sees the result.
  s.meshes[0].computeNormals();  // harmless on the out-of-range face
  EXPECT_FALSE(m.faceInRange(m.faces[0]));
  EXPECT_EQ(m.faces[0].normal.z, 0.0f);  // no normal
}

// Format errors go to standard output rather than to a box, and the import returns a failure
// instead of ending the process.
TEST(ReaderLwo, FormatErrorsPrintTheirMessageAndEndTheShow) {
  TALV_SKIP_UNLESS(testsupport::SystemCanCaptureOutput, "capture standard output");
  struct Case {
    const char* what;
    Bytes bytes;
    // Compared exactly, line end included: the two file type messages end in a newline, the two
    // polygon messages do not.
    const char* message;
  } cases[] = {
      {"not IFF", Bytes("RIFF") + be32(4) + "WAVE", "[LWO_ERROR]: This is not an iff file\n"},
      {"empty file", Bytes(), "[LWO_ERROR]: This is not an iff file\n"},
      {"another IFF type", fileLwo(Bytes(), "ILBM"), "[LWO_ERROR]: This is not an lightwave object file\n"},
      {"a quadrilateral among triangles",
       fileLwo(pointsLwo(Points) + polygonsLwo({{3, {0, 1, 2}, 1}, {4, {0, 1, 2, 0}, 1}})),
       "[ERROR]: Lightwave object need to have 3 point polys only."},
      {"a detail polygon list", fileLwo(pointsLwo(Points) + polygonsLwo({{3, {0, 1, 2}, -1}})),
       "[ERROR]: Lightwave object must not have detailed polygons."},
  };
  for (const Case& c : cases) {
    ProcessEndTrap trap;
    Scene s;
    ::testing::internal::CaptureStdout();
    display::Failure failure;
    EXPECT_NO_THROW(failure = import(s, c.bytes)) << c.what;
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.message) << c.what;
    EXPECT_TRUE(failure.endsShow) << c.what;
  }
}

TEST(ReaderLwo, UnopenableFileShowsItsBoxAndEndsTheShow) {
  // A directory is a path that exists, yet it must be refused in the same way as a missing file.
  for (const std::string& path : {tempDirectory() + "/missing.lwo", tempDirectory()}) {
    BoxRecorder boxes;
    ProcessEndTrap trap;
    Scene s;
    // Set beforehand so that the check after the import proves the reader cleared it, even when
    // the open fails.
    geometry::lwoEndOfFile = true;
    display::FailureLog shown;
    display::Failure failure;
    EXPECT_NO_THROW(failure = s.importLwo(path.c_str(), shown)) << path;
    EXPECT_TRUE(failure.endsShow) << path;
    EXPECT_FALSE(geometry::lwoEndOfFile);  // cleared first thing
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "cannot open lwo-file");
    EXPECT_EQ(boxes.boxes()[0].caption, "multimedia error");
    EXPECT_EQ(s.meshCount, 0);
  }
}

}  // namespace

// Read with a failure log, format errors and an unopenable file are given
// back: nothing printed or shown from a quiet log, and the process goes on.
TEST(ReaderLwo, WithALogFailuresAreGivenBackAndNothingIsPrinted) {
  TALV_SKIP_UNLESS(testsupport::SystemCanCaptureOutput, "capture standard output");
  using display::FailureKind;
  struct Case {
    const char* what;
    std::string path;
    FailureKind kind;
    const char* text;
    // Empty for the format errors, which are printed; the failure that has a box carries the box's
    // caption.
    const char* caption;
    size_t meshes;  // the new mesh stays after a fault in its polygons
  } cases[] = {
      {"missing", tempDirectory() + "/missing.lwo", FailureKind::MeshFileUnreadable, "cannot open lwo-file",
       "multimedia error", 0},
      {"not IFF", writeTempFile("riff.lwo", Bytes("RIFF") + be32(4) + "WAVE"), FailureKind::LwoNotIff,
       "[LWO_ERROR]: This is not an iff file\n", "", 0},
      {"another IFF type", writeTempFile("ilbm.lwo", fileLwo(Bytes(), "ILBM")), FailureKind::LwoNotLightwave,
       "[LWO_ERROR]: This is not an lightwave object file\n", "", 0},
      {"a quadrilateral",
       writeTempFile("quad.lwo",
                     fileLwo(pointsLwo(Points) + polygonsLwo({{3, {0, 1, 2}, 1}, {4, {0, 1, 2, 0}, 1}}))),
       FailureKind::LwoNotTriangles, "[ERROR]: Lightwave object need to have 3 point polys only.", "", 1},
      {"a detail polygon list",
       writeTempFile("detail.lwo", fileLwo(pointsLwo(Points) + polygonsLwo({{3, {0, 1, 2}, -1}}))),
       FailureKind::LwoDetailedPolygons, "[ERROR]: Lightwave object must not have detailed polygons.", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BoxRecorder boxes;
    ProcessEndTrap trap;
    display::FailureLog log;
    // A quiet log still records the failure, which is why one entry is expected below while output
    // and boxes stay empty.
    log.show = false;
    Scene s;
    display::Failure failure;
    ::testing::internal::CaptureStdout();
    ASSERT_NO_THROW(failure = s.importLwo(c.path.c_str(), log));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(failure.kind, c.kind);
    EXPECT_EQ(failure.file, c.path);
    EXPECT_EQ(failure.text, c.text);
    EXPECT_EQ(failure.caption, c.caption);
    EXPECT_TRUE(failure.endsShow);
    EXPECT_EQ(log.failures.size(), 1u);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(s.meshes.size(), c.meshes);
    // The scene keeps its count apart from the list, and the two must match after a failed import
    // too: 0 when the file type is refused, 1 when the polygons are.
    EXPECT_EQ(s.meshCount, int32_t(c.meshes));
  }

  // A showing log prints a format error as the program does.
  ProcessEndTrap trap;
  // A log shows unless told otherwise, so nothing is set here.
  display::FailureLog shown;
  Scene s;
  ::testing::internal::CaptureStdout();
  // Index 1 is the RIFF file, so reordering the cases above would break this check.
  EXPECT_EQ(s.importLwo(cases[1].path.c_str(), shown).kind, FailureKind::LwoNotIff);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), cases[1].text);
}
