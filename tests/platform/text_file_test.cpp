// The text-mode reader and the path mapping.
// Needs: posix
#include "platform/text_file.h"
#include "support/capabilities.h"
#include "support/fixture_writers.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string writeTemp(const std::string& name, const std::string& bytes) {
  return testsupport::writeTempFile("text_" + name, bytes);
}

std::string readAll(platform::TextFile& file) {
  std::string text;
  for (int c; (c = file.getc()) != EOF;) text += char(c);
  return text;
}

TEST(TextFile, CrLfReadsAsOneLfAndOtherBytesStay) {
  struct Case {
    const char* bytes;
    const char* text;
  } cases[] = {
      {"A=1\r\nB=2\r\n", "A=1\nB=2\n"},
      {"lone\rcr\n", "lone\rcr\n"},
      {"double\r\r\n", "double\r\n"},
      {"end\r", "end\r"},
      {"", ""},
  };
  for (const Case& c : cases) {
    platform::TextFile file;
    ASSERT_TRUE(file.open(writeTemp("getc", c.bytes).c_str()));
    EXPECT_EQ(readAll(file), c.text) << c.bytes;
  }
}

TEST(TextFile, GetsStopsAfterTheLineEndOrTheSize) {
  platform::TextFile file;
  ASSERT_TRUE(file.open(writeTemp("gets", "one\r\ntwo-long\nx").c_str()));
  char buffer[8];
  ASSERT_NE(file.gets(buffer, sizeof buffer), nullptr);
  EXPECT_STREQ(buffer, "one\n");
  ASSERT_NE(file.gets(buffer, sizeof buffer), nullptr);
  EXPECT_STREQ(buffer, "two-lon");  // 7 characters and the terminator
  ASSERT_NE(file.gets(buffer, sizeof buffer), nullptr);
  EXPECT_STREQ(buffer, "g\n");
  ASSERT_NE(file.gets(buffer, sizeof buffer), nullptr);
  EXPECT_STREQ(buffer, "x");
  EXPECT_EQ(file.gets(buffer, sizeof buffer), nullptr);
  EXPECT_STREQ(buffer, "x");  // unchanged at the end
}

TEST(TextFile, MissingFileAndClosedReaderGiveNothing) {
  TALV_SKIP_UNLESS(testsupport::SystemCanMakePipes, "make a named pipe (mkfifo makes a regular file)");
  platform::TextFile file;
  // A pipe with no writer is refused, not waited on; so is a folder.
  EXPECT_FALSE(file.open(testsupport::makeTempPipe("text_pipe.dat").c_str()));
  EXPECT_FALSE(file.open(testsupport::tempDirectory().c_str()));
  EXPECT_TRUE(platform::isRegularFile(writeTemp("regular.dat", "x").c_str()));
  EXPECT_FALSE(platform::isRegularFile(nullptr));
  EXPECT_FALSE(file.open("/nonexistent/talv/texture.dat"));
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(file.getc(), EOF);
  char buffer[4] = "abc";
  EXPECT_EQ(file.gets(buffer, sizeof buffer), nullptr);
}

TEST(MapPath, TurnsBackslashesIntoSlashesAndKeepsNamesThatAreNotThere) {
  EXPECT_EQ(platform::mapPath("data\\scene.dat"), "data/scene.dat");
  EXPECT_EQ(platform::mapPath("..\\Data\\A B.3DS"), "../Data/A B.3DS");
  EXPECT_EQ(platform::mapPath("C:/x"), "C:/x");
  EXPECT_EQ(platform::mapPath(""), "");
}

// A folder of mixed-case names, as a content set copied from Windows leaves it.
TEST(MapPath, FindsNamesWithoutRegardToCaseWhereTheyAreNotThereAsWritten) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("talv_case_" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "data" / "Meshes");
  fs::create_directories(root / "DATA");  // a second folder that matches "data"
  for (const char* name : {"data/scene3.dat", "data/Meshes/Knot.3DS", "data/KNOT.3ds", "data/knot.3DS",
                           "DATA/only.dat", "Texture.dat"})
    std::ofstream(root / name) << "x";
  const std::string r = root.string() + "/";
  struct Case {
    std::string asked, found;
  };
  const Case cases[] = {
      {r + "Data\\Scene3.DAT", r + "DATA/Scene3.DAT"},  // "DATA" is first in byte order and lacks it
      {r + "data\\SCENE3.dat", r + "data/scene3.dat"},  // the exact folder name first
      {r + "data\\meshes\\knot.3ds", r + "data/Meshes/Knot.3DS"},
      {r + "data/knot.3ds", r + "data/KNOT.3ds"},  // several match: the first in byte order
      {r + "data/knot.3DS", r + "data/knot.3DS"},  // there as written
      {r + "TEXTURE.DAT", r + "Texture.dat"},
      {r + "data/missing/Knot.3DS", r + "data/missing/Knot.3DS"},  // lost: the rest as written
      {r + "data/./Meshes/../scene3.dat", r + "data/./Meshes/../scene3.dat"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::mapPath(c.asked.c_str()), c.found) << c.asked;
  fs::remove_all(root);
}

}  // namespace
