// The program's names in UTF-8, on either system: a folder named outside
// ASCII is found, entered, written in and listed through the platform's
// calls, and std::filesystem paths made from such names give them back
// unchanged.
#include "platform/platform.h"
#include "platform/text_file.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

using namespace platform;
namespace fs = std::filesystem;

namespace {

const char* const FolderName = "Дмитрий 東京";
const char* const FileName = "файл.txt";

std::string contentOf(const std::string& path) {
  ContentFile file = openContentFile(path.c_str());
  if (!file) return "(cannot be opened)";
  std::string read(64, '\0');
  read.resize(std::fread(read.data(), 1, read.size(), file.get()));
  return read;
}

bool writeText(const std::string& path, const char* text) {
  std::FILE* file = openForWriting(path.c_str());
  if (!file) return false;
  const bool written = std::fputs(text, file) >= 0;
  return std::fclose(file) == 0 && written;
}

TEST(Utf8Names, FolderOutsideAsciiIsFoundEnteredWrittenInAndListed) {
  const std::string root = utf8FromPath(testsupport::scratchFolder("names"));
  const std::string folder = root + "/" + FolderName;
  const std::string file = folder + "/" + FileName;
  EXPECT_FALSE(isFolder(folder.c_str()));
  ASSERT_TRUE(fs::create_directory(pathFromUtf8(folder)));
  EXPECT_TRUE(isFolder(folder.c_str()));
  EXPECT_FALSE(isRegularFile(folder.c_str()));

  // Writing makes the file, and a second writing empties it first.
  ASSERT_TRUE(writeText(file, "first text"));
  ASSERT_TRUE(writeText(file, "x"));
  EXPECT_EQ(contentOf(file), "x");
  EXPECT_TRUE(isRegularFile(file.c_str()));
  EXPECT_FALSE(isFolder(file.c_str()));
  EXPECT_FALSE(openForWriting(folder.c_str()));  // a folder is not a file to write
  EXPECT_FALSE(openForWriting((folder + "/missing/" + FileName).c_str()));

  std::set<std::string> listed;
  for (const fs::directory_entry& entry : fs::directory_iterator(pathFromUtf8(folder)))
    listed.insert(utf8FromPath(entry.path().filename()));
  EXPECT_EQ(listed, std::set<std::string>{FileName});
  EXPECT_EQ(utf8FromPath(pathFromUtf8(file).filename()), FileName);
  EXPECT_EQ(utf8FromPath(pathFromUtf8(file).parent_path().filename()), FolderName);

  // Entered, it is the current folder under the same name, and relative
  // names are found in it; a folder that cannot be entered changes nothing.
  const std::string before = currentFolder();
  ASSERT_FALSE(before.empty());
  ASSERT_TRUE(enterFolder(folder.c_str()));
  const std::string inside = currentFolder();
  EXPECT_EQ(utf8FromPath(pathFromUtf8(inside).filename()), FolderName);
  EXPECT_EQ(pathFromUtf8(inside), fs::current_path());
  EXPECT_EQ(contentOf(FileName), "x");
  EXPECT_FALSE(enterFolder((folder + "/missing").c_str()));
  EXPECT_FALSE(enterFolder(file.c_str()));
  EXPECT_FALSE(enterFolder(""));
  EXPECT_FALSE(enterFolder(nullptr));
  EXPECT_EQ(currentFolder(), inside);
  ASSERT_TRUE(enterFolder(before.c_str()));
  EXPECT_EQ(currentFolder(), before);
  EXPECT_FALSE(isFolder(""));
  EXPECT_FALSE(isFolder(nullptr));
  EXPECT_FALSE(openForWriting(nullptr));
}

}  // namespace
