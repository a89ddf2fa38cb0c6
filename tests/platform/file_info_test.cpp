// What stands at a path, what a folder holds and how large an open file is,
// asked through the platform on either system, with names outside ASCII:
// the same table of cases runs on Linux and on Windows (under Wine), and a
// path mapped by case is found through the same calls.
#include "platform/platform.h"
#include "platform/text_file.h"
#include "support/capabilities.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Cyrillic, CJK and a character beyond the 16-bit plane: outside every
// ANSI code page Wine or a Western Windows would read narrow names in.
const char* const FolderName = "Дмитрий 東京 😀";
const char* const FileName = "текстура.dat";

bool writeFile(const std::string& path, const std::string& bytes) {
  std::FILE* file = openForWriting(path.c_str());
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

const char* kindName(FileKind kind) {
  switch (kind) {
    case FileKind::Missing: return "missing";
    case FileKind::Regular: return "regular";
    case FileKind::Folder: return "folder";
    case FileKind::Other: return "other";
    case FileKind::Unreachable: return "unreachable";
  }
  return "?";
}

std::set<std::string> namesIn(const std::string& folder) {
  const auto names = folderNames(folder.c_str());
  return names ? std::set<std::string>(names->begin(), names->end()) : std::set<std::string>{"(not listed)"};
}

TEST(FileInfo, TellsKindSizeAndReadabilityOfWhatStandsAtAPath) {
  const std::string root = utf8FromPath(testsupport::scratchFolder("file_info"));
  const std::string folder = root + "/" + FolderName;
  const std::string file = folder + "/" + FileName;
  const std::string empty = folder + "/empty.dat";
  ASSERT_TRUE(fs::create_directory(pathFromUtf8(folder)));
  ASSERT_TRUE(writeFile(file, std::string("BM\0\r\n\x1A!", 7)));
  ASSERT_TRUE(writeFile(empty, ""));

  struct Case {
    std::string path;
    FileKind kind;
    bool readable;
    int64_t bytes;
  };
  const Case cases[] = {
      {file, FileKind::Regular, true, 7},
      {empty, FileKind::Regular, true, 0},
      {folder, FileKind::Folder, false, 0},
      {root, FileKind::Folder, false, 0},
      {folder + "/missing.dat", FileKind::Missing, false, 0},
      {folder + "/missing/" + FileName, FileKind::Missing, false, 0},
      {file + "/inside", FileKind::Missing, false, 0},  // a file on the way is no folder
      {"", FileKind::Missing, false, 0},
      {std::string(folder) + "\xFF", FileKind::Missing, false, 0},  // not UTF-8: names nothing there
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const FileInfo info = fileInfo(c.path.c_str());
    EXPECT_STREQ(kindName(info.kind), kindName(c.kind));
    EXPECT_EQ(info.readable, c.readable);
    EXPECT_EQ(info.bytes, c.bytes);
    EXPECT_EQ(isRegularFile(c.path.c_str()), c.kind == FileKind::Regular);
    EXPECT_EQ(isFolder(c.path.c_str()), c.kind == FileKind::Folder);
  }
  EXPECT_EQ(fileInfo(nullptr).kind, FileKind::Missing);
}

#ifndef _WIN32
// Linux's other kinds; Windows' devices and pipes are win32_files_test's.
TEST(FileInfo, PipesAndDevicesAreOtherKinds) {
  TALV_SKIP_UNLESS(testsupport::SystemCanMakePipes, "make a named pipe (mkfifo makes a regular file)");
  const std::string pipe = utf8FromPath(testsupport::scratchFolder("file_info_pipe")) + "/" + FileName;
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  for (const std::string& path : {pipe, std::string("/dev/null")}) {
    SCOPED_TRACE(path);
    const FileInfo info = fileInfo(path.c_str());  // looked at, never opened: no wait
    EXPECT_EQ(info.kind, FileKind::Other);
    EXPECT_FALSE(info.readable);
    EXPECT_EQ(info.bytes, 0);
  }
}

// What lies behind a link that loops, or a folder that cannot be entered,
// cannot be told: it is not missing.
TEST(FileInfo, ALoopingLinkOrAFolderNotEnteredIsUnreachable) {
  const std::string root = utf8FromPath(testsupport::scratchFolder("file_info_unreachable"));
  ASSERT_EQ(symlink((root + "/loop").c_str(), (root + "/loop").c_str()), 0);
  EXPECT_EQ(fileInfo((root + "/loop").c_str()).kind, FileKind::Unreachable);
  EXPECT_EQ(fileInfo((root + "/loop/texture.dat").c_str()).kind, FileKind::Unreachable);
  const std::string closed = root + "/closed";
  ASSERT_TRUE(fs::create_directory(closed));
  ASSERT_TRUE(writeFile(closed + "/" + FileName, "x"));
  ASSERT_EQ(chmod(closed.c_str(), 0), 0);
  // A process that may enter any folder (root) enters it all the same.
  if (geteuid() != 0) {
    EXPECT_EQ(fileInfo((closed + "/" + FileName).c_str()).kind, FileKind::Unreachable);
  }
  chmod(closed.c_str(), 0700);
}
#endif

TEST(FolderNames, ListsWhatAFolderHoldsInUtf8) {
  const std::string root = utf8FromPath(testsupport::scratchFolder("folder_names"));
  const std::string folder = root + "/" + FolderName;
  ASSERT_TRUE(fs::create_directory(pathFromUtf8(folder)));
  EXPECT_EQ(namesIn(folder), std::set<std::string>{});  // empty, yet listed
  ASSERT_TRUE(writeFile(folder + "/" + FileName, "x"));
  ASSERT_TRUE(writeFile(folder + "/Ab.BMP", "y"));
  ASSERT_TRUE(fs::create_directory(pathFromUtf8(folder + "/東京")));
  const std::set<std::string> held = {FileName, "Ab.BMP", "東京"};
  EXPECT_EQ(namesIn(folder), held);
  EXPECT_EQ(namesIn(folder + "/"), held);  // a separator at the end changes nothing
  EXPECT_EQ(namesIn(root), std::set<std::string>{FolderName});

  for (const std::string& notListed : {folder + "/missing", folder + "/" + FileName, std::string()}) {
    SCOPED_TRACE(notListed);
    EXPECT_FALSE(folderNames(notListed.c_str()));
  }
  EXPECT_FALSE(folderNames(nullptr));
}

TEST(OpenFileBytes, GivesTheSizeOfAnOpenFileAsItIsNow) {
  const std::string path = utf8FromPath(testsupport::scratchFolder("open_file_bytes")) + "/" + FileName;
  ASSERT_TRUE(writeFile(path, "12345"));
  ContentFile file = openContentFile(path.c_str());
  ASSERT_TRUE(file);
  EXPECT_EQ(openFileBytes(file.get()), 5);

  std::FILE* writing = openForWriting((path + ".new").c_str());
  ASSERT_TRUE(writing);
  EXPECT_EQ(openFileBytes(writing), 0);
  ASSERT_EQ(std::fwrite("abcdefgh", 1, 8, writing), 8u);
  ASSERT_EQ(std::fflush(writing), 0);
  EXPECT_EQ(openFileBytes(writing), 8);  // what has been written so far
  std::fclose(writing);
  EXPECT_EQ(openFileBytes(nullptr), -1);
}

// The case lookup of a Windows-style path reads folders through the same
// calls, so names outside ASCII are matched and kept whole.
TEST(MapPath, FindsAPathOutsideAsciiWrittenInAnotherCase) {
  const std::string root = utf8FromPath(testsupport::scratchFolder("map_path"));
  const std::string folder = root + "/" + FolderName;
  ASSERT_TRUE(fs::create_directory(pathFromUtf8(folder)));
  ASSERT_TRUE(writeFile(folder + "/Snow.Bmp", "BM"));
  const std::string asWritten = root + "\\" + FolderName + "\\SNOW.bmp";
  const std::string mapped = mapPath(asWritten.c_str());
  EXPECT_TRUE(isRegularFile(mapped.c_str())) << mapped;
  EXPECT_EQ(mapped.find('\\'), std::string::npos);
#ifndef _WIN32
  // Linux matches the case on disk; Windows finds the name as written.
  EXPECT_EQ(mapped, folder + "/Snow.Bmp");
#endif
}

}  // namespace
