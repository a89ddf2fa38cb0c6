// The checked opening every content read goes through: regular files open,
// anything else in a content file's place (a folder, a pipe with or without
// a writer, a device, a link to one, a link loop) counts as a file that
// cannot be opened, at once; and the readers over it (text lines, bitmaps)
// refuse the same things.
// Needs: posix
#include "platform/platform.h"
#include "platform/text_file.h"
#include "support/capabilities.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

TEST(ContentFile, OnlyARegularFileOpensAndNothingElseIsWaitedOn) {
  TALV_SKIP_UNLESS(testsupport::SystemCanMakePipes, "make a named pipe (mkfifo makes a regular file)");
  const fs::path folder = testsupport::scratchFolder("content-file");
  const fs::path file = folder / "list.txt";
  std::ofstream(file, std::ios::binary) << "a\r\nb\n";

  platform::TextFile text;
  ASSERT_TRUE(text.open(file.c_str()));
  char line[8];
  ASSERT_NE(text.gets(line, sizeof line), nullptr);
  EXPECT_STREQ(line, "a\n");  // read as text mode reads it
  ASSERT_TRUE(platform::openContentFile(fs::path(folder / "list.txt").c_str()));
  // A link to a regular file is that file.
  fs::create_symlink(file, folder / "link.txt");
  EXPECT_TRUE(platform::openContentFile((folder / "link.txt").c_str()));

  struct Case {
    const char* what;
    std::function<fs::path()> make;
  };
  const Case refused[] = {
      {"missing", [&] { return folder / "none.txt"; }},
      {"a folder",
       [&] {
         fs::create_directory(folder / "dir");
         return folder / "dir";
       }},
      {"a pipe no one writes to",
       [&] {
         mkfifo((folder / "pipe").c_str(), 0644);
         return folder / "pipe";
       }},
      {"an endless device", [&] { return fs::path("/dev/zero"); }},
      {"a link to an endless device",
       [&] {
         fs::create_symlink("/dev/zero", folder / "zero");
         return folder / "zero";
       }},
      {"a link loop",
       [&] {
         fs::create_symlink("loop", folder / "loop");
         return folder / "loop";
       }},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    const fs::path path = c.make();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(platform::openContentFile(path.c_str()));
    EXPECT_FALSE(text.open(path.c_str()));
    EXPECT_FALSE(text.isOpen());
    EXPECT_FALSE(platform::readBitmap(path.c_str()).has_value());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
  EXPECT_FALSE(platform::openContentFile(nullptr));
}
