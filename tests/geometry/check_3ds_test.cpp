// The 3DS structure walk: sound files pass, and each kind of damage is named
// with what it costs; where it says the reader loses something, the reader
// is seen to lose it.
#include "geometry/check_3ds.h"

#include "scene/scene.h"
#include "support/fixture_writers.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using namespace testsupport;
using geometry::Check3ds;

const std::vector<std::array<float, 3>> Points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
const std::vector<std::array<uint16_t, 3>> Faces{{0, 1, 2}, {1, 3, 2}};
const Object3ds Square{"Square", Points, Faces, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}};

Check3ds check(const Bytes& bytes) {
  return geometry::check3dsFile(writeTempFile("walked.3ds", bytes).c_str());
}

// Bytes with the 16-bit value at `at` replaced.
Bytes with16(Bytes bytes, std::size_t at, uint16_t value) {
  bytes.replace(at, 2, le16(value));
  return bytes;
}

Bytes with32(Bytes bytes, std::size_t at, uint32_t value) {
  bytes.replace(at, 4, le32(value));
  return bytes;
}

// A file of one object made of the given triangle-mesh lists.
Bytes plainFile(const Bytes& lists) {
  return file3ds(chunk3ds(0x3D3D, objectBlock3ds("o", triMesh3ds(lists))));
}

bool has(const Check3ds& c, const std::string& text) {
  for (const std::string& fault : c.faults)
    if (fault.find(text) != std::string::npos) return true;
  return false;
}

std::string listed(const Check3ds& c) {
  std::string all;
  for (const std::string& fault : c.faults) all += fault + "\n";
  return all;
}

TEST(Check3ds, SoundFilesPassWithTheirObjectsTallied) {
  const Check3ds tool = check(toolFile3ds(toolObject3ds(Square)));
  EXPECT_TRUE(tool.sound()) << listed(tool);
  ASSERT_EQ(tool.objects.size(), 3u);  // the square, a camera and a light
  EXPECT_EQ(tool.objects[0].vertices, 4u);
  EXPECT_EQ(tool.objects[0].verticesRead, 4u);
  EXPECT_EQ(tool.objects[0].faces, 2u);
  EXPECT_EQ(tool.objects[0].facesRead, 2u);
  EXPECT_EQ(tool.claimedBytes, tool.fileBytes);

  const Check3ds bare = check(file3ds(Bytes()));  // just the main chunk header
  EXPECT_TRUE(bare.sound());
  EXPECT_TRUE(bare.objects.empty());
}

TEST(Check3ds, FilesTheReaderRefuses) {
  const Check3ds empty = check(Bytes());
  EXPECT_TRUE(empty.empty);
  EXPECT_EQ(geometry::first3dsProblem(empty), "empty (0 bytes)");

  for (const Bytes& bytes : {Bytes("solid cube\n"), Bytes("MM"), chunk3ds(0x3D3D, Bytes())}) {
    const Check3ds other = check(bytes);
    EXPECT_FALSE(other.empty);
    EXPECT_TRUE(other.notMain);
    EXPECT_EQ(geometry::first3dsProblem(other),
              "not a 3DS file (it does not start with the main chunk, 4D 4D)");
  }
  const Check3ds missing = geometry::check3dsFile((tempDirectory() + "/no-such.3ds").c_str());
  EXPECT_FALSE(missing.opened);
  const Check3ds folder = geometry::check3dsFile(tempDirectory().c_str());
  EXPECT_FALSE(folder.opened);
}

// Files cut short name the bytes their chunks claim and the bytes they have,
// and what the objects keep.
TEST(Check3ds, FilesCutShort) {
  const Bytes whole = plainFile(vertexList3ds(Points) + faceList3ds(Faces));
  const struct {
    std::size_t keep;
    const char* says;
  } cuts[] = {
      {10, "no object is left in it"},
      {whole.size() - 8, "object 1 keeps 4 of its 4 vertices and 1 of its 2 faces"},
      {whole.size() - 14, "object 1 keeps 4 of its 4 vertices and 0 of its 2 faces"},
      {50, "object 1 keeps 1 of its 4 vertices"},
      {19, "object 1 is cut off before its lists"},
  };
  for (const auto& cut : cuts) {
    SCOPED_TRACE(cut.keep);
    const Check3ds c = check(whole.substr(0, cut.keep));
    EXPECT_TRUE(c.cutShort());
    ASSERT_FALSE(c.faults.empty());
    EXPECT_EQ(c.faults[0], "cut short: its chunks claim " + std::to_string(whole.size()) +
                               " bytes, the file has " + std::to_string(cut.keep) + "; " + cut.says);
  }
  // Cut after a whole object: the objects are there, what followed is not.
  const Bytes two = file3ds(chunk3ds(0x3D3D, toolObject3ds(Square) + toolObject3ds(Square)));
  const Check3ds c = check(two.substr(0, 6 + 6 + toolObject3ds(Square).size()));
  ASSERT_FALSE(c.faults.empty());
  EXPECT_NE(c.faults[0].find("; its 1 object is whole, what followed is lost"), std::string::npos)
      << c.faults[0];
}

// Bytes after the main chunk that the reader passes over are counted as
// ignored, not taken for a cut: the reader makes the same mesh of the file.
// Bytes in which the reader meets a chunk it reads are walked as before.
TEST(Check3ds, BytesAfterTheLastChunkAreIgnoredNotCutShort) {
  const Bytes whole = plainFile(vertexList3ds(Points) + faceList3ds(Faces));
  const struct {
    Bytes tail;
    int64_t ignored;
  } tails[] = {
      {Bytes(10, '\0'), 10},                                            // zeros: a length below a header
      {le16(0x9999) + le32(0x7FFFFFFF) + "junk", 10},                   // a skip past the file's end
      {Bytes("xy"), 2},                                                 // too few for a header
      {chunk3ds(0xB000, Bytes(4, '\1')) + le16(0x1234) + le32(3), 16},  // a keyframer chunk, then junk
  };
  scene::Scene plain;
  display::FailureLog log;
  log.show = false;
  plain.import3ds(writeTempFile("plain.3ds", whole).c_str(), 1.0f, log);
  for (const auto& t : tails) {
    SCOPED_TRACE(t.ignored);
    const Check3ds c = check(whole + t.tail);
    EXPECT_TRUE(c.sound()) << listed(c);
    EXPECT_FALSE(c.cutShort());
    EXPECT_EQ(c.ignoredBytes, t.ignored);
    scene::Scene read;
    read.import3ds(writeTempFile("tail.3ds", whole + t.tail).c_str(), 1.0f, log);
    ASSERT_EQ(read.meshes.size(), plain.meshes.size());
    EXPECT_EQ(read.meshes[0].vertexCount, plain.meshes[0].vertexCount);
    EXPECT_EQ(read.meshes[0].faceCount, plain.meshes[0].faceCount);
  }
  // An object block after the main chunk is one the reader reads.
  const Check3ds object = check(whole + chunkHeader3ds(0x4000, 0x7FFFFFFF) + "o");
  EXPECT_EQ(object.ignoredBytes, 0);
  EXPECT_TRUE(object.cutShort());
}

// Each damage, where it is and what the reader makes of it.
TEST(Check3ds, DamageInsideTheChunksIsNamed) {
  const Bytes vertices = vertexList3ds(Points);
  const Bytes faces = faceList3ds(Faces);
  const Bytes nameless = chunk3ds(0x4000, Bytes("no end to this name"));
  const struct {
    const char* name;
    Bytes file;
    const char* says;
  } cases[] = {
      {"vertex count beyond the bytes", plainFile(with16(vertices, 6, 65535) + faces),
       "object 1's vertex list at byte 26 counts 65535 records (786420 bytes) in a chunk holding 48: the "
       "program "
       "reads the bytes after the list as vertices"},
      {"vertex count short of the bytes", plainFile(with16(vertices, 6, 3) + faces),
       "counts 3 records (36 bytes) in a chunk holding 48: the program reads the 12 bytes after the records "
       "as chunks"},
      {"face list running past its chunk", plainFile(vertices + with16(faces, 6, 3)),
       "object 1's face list at byte 82 counts 3 records (24 bytes) in a chunk holding 16: the program reads "
       "the "
       "bytes after the list as faces"},
      {"face count short of its records", plainFile(vertices + with16(faces, 6, 1)),
       "object 1's face list at byte 82 counts 1 record (8 bytes), and the 8 bytes after them in its chunk "
       "are not "
       "chunks"},
      {"skipped chunk of length 0", plainFile(vertices + chunkHeader3ds(0x4160, 0) + faces),
       "the chunk 4160 at byte 82 gives a length of 0, less than its own 6-byte header: the program reads "
       "nothing "
       "after it, and the last 30 bytes of the file are lost"},
      {"known chunk of length 0", file3ds(chunk3ds(0x3D3D, with32(objectBlock3ds("o", Bytes()), 2, 0))),
       "the object block at byte 12 gives a length of 0, less than its own 6-byte header: where its contents "
       "end"},
      {"chunk past its parent", plainFile(with32(vertices, 2, 200) + faces),
       "the vertex list at byte 26 runs to byte 226, past the end of the triangle mesh chunk around it (byte "
       "106)"},
      {"face beyond its vertices", plainFile(vertices + faceList3ds({{0, 1, 2}, {1, 3, 9}, {4, 0, 1}})),
       "object 1 has 2 faces naming vertices beyond its 4: the program leaves them out"},
      {"coordinates not finite",
       plainFile(
           vertexList3ds(
               {{0, 0, 0}, {std::numeric_limits<float>::quiet_NaN(), 0, 0}, {0, 1, 0}, {1, 1e38f * 10, 0}}) +
           faces + mappingList3ds({{0, 0}, {1, 0}, {0, std::numeric_limits<float>::infinity()}, {1, 1}})),
       "object 1 has 3 vertices or texture coordinates that are not finite numbers (NaN or infinity)"},
      {"name without its end", file3ds(chunk3ds(0x3D3D, nameless + objectBlock3ds("b", Bytes()))),
       "object 1's name at byte 18 has no 0 byte inside its object block: the program reads on to the next 0 "
       "byte"},
      {"list before any object", file3ds(chunk3ds(0x3D3D, vertices)),
       "the vertex list at byte 12 stands before any object block"},
      {"stray bytes at the end of a chunk", file3ds(chunk3ds(0x3D3D, objectBlock3ds("o", Bytes("abc")))),
       "the last 3 bytes of the object block at byte 20 are too few for a chunk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Check3ds walked = check(c.file);
    EXPECT_FALSE(walked.sound());
    EXPECT_FALSE(walked.cutShort());
    EXPECT_TRUE(has(walked, c.says)) << listed(walked);
  }
}

// What the walk says is lost, the reader loses: the vertex count beyond the
// bytes eats the face list; the chunk of length 0 ends the reading before it.
TEST(Check3ds, WhatItCallsLostTheReaderLoses) {
  const Bytes vertices = vertexList3ds(Points);
  const Bytes faces = faceList3ds(Faces);
  for (const Bytes& damaged : {plainFile(with16(vertices, 6, 65535) + faces),
                               plainFile(vertices + chunkHeader3ds(0x4160, 0) + faces)}) {
    scene::Scene s;
    display::FailureLog shown;
    EXPECT_FALSE(s.import3ds(writeTempFile("lost.3ds", damaged).c_str(), 1.0f, shown));
    ASSERT_EQ(s.meshes.size(), 1u);
    EXPECT_EQ(s.meshes[0].faces.size(), 0u);  // the faces the file holds are not read
  }
  scene::Scene sound;
  display::FailureLog shown;
  EXPECT_FALSE(sound.import3ds(writeTempFile("whole.3ds", plainFile(vertices + faces)).c_str(), 1.0f, shown));
  ASSERT_EQ(sound.meshes.size(), 1u);
  EXPECT_EQ(sound.meshes[0].faces.size(), 2u);
}

// Chunks nested deeper than any tool writes are not followed; the walk's
// depth stays bounded however the file is made.
TEST(Check3ds, NestingIsFollowedToALimit) {
  Bytes nested = objectBlock3ds("deep", triMesh3ds(vertexList3ds(Points)));
  for (int i = 0; i < geometry::Check3dsDepthLimit; ++i) nested = chunk3ds(0x3D3D, nested);
  const Check3ds c = check(file3ds(nested));
  EXPECT_TRUE(has(c, "chunks nested more than 32 deep at byte ")) << listed(c);
  EXPECT_TRUE(c.objects.empty());

  Bytes shallow = objectBlock3ds("near", triMesh3ds(vertexList3ds(Points)));
  for (int i = 0; i < 8; ++i) shallow = chunk3ds(0x3D3D, shallow);
  EXPECT_TRUE(check(file3ds(shallow)).sound());
}

TEST(Check3ds, ManyFaultsAreCountedNotListed) {
  Bytes objects;
  for (int i = 0; i < 12; ++i)
    objects += objectBlock3ds("o", triMesh3ds(with16(vertexList3ds(Points), 6, 3)));
  const Check3ds c = check(file3ds(chunk3ds(0x3D3D, objects)));
  ASSERT_EQ(c.faults.size(), std::size_t(geometry::Check3dsFaultLimit) + 1);
  EXPECT_EQ(c.faults.back(), "and 4 faults more");
  EXPECT_EQ(c.objects.size(), 12u);  // the walk went on past each broken list
}

}  // namespace
