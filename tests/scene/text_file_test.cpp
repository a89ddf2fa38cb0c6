// The text-mode reader and the path mapping.
#include "platform/text_file.h"
#include "support/fixture_writers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The content tests write exact bytes to a temporary file and read them back through
// platform::TextFile, either byte by byte until EOF or line by line into a small buffer. The file
// is written in binary, so carriage returns reach the reader unchanged. Path mapping is checked on
// strings alone.
std::string writeTemp(const std::string& name, const std::string& bytes) {
  return testsupport::writeTempFile("text_" + name, bytes);
}

std::string readAll(platform::TextFile& file) {
  std::string text;
  // The result stays an int until after the EOF test, because as a char a 0xFF byte could compare
  // equal to EOF.
  for (int c; (c = file.getc()) != EOF;) text += char(c);
  return text;
}

// Only a CR directly before an LF is dropped: "\r\r\n" keeps its first CR, and a CR as the last
// byte survives although nothing follows it.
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
  platform::TextFile file;
  EXPECT_FALSE(file.open("/nonexistent/talv/texture.dat"));
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(file.getc(), EOF);
  char buffer[4] = "abc";
  EXPECT_EQ(file.gets(buffer, sizeof buffer), nullptr);
}

TEST(MapPath, TurnsBackslashesIntoSlashesOnly) {
  EXPECT_EQ(platform::mapPath("data\\scene.dat"), "data/scene.dat");
  EXPECT_EQ(platform::mapPath("..\\Data\\A B.3DS"), "../Data/A B.3DS");
  EXPECT_EQ(platform::mapPath("C:/x"), "C:/x");
  EXPECT_EQ(platform::mapPath(""), "");
}

}  // namespace
