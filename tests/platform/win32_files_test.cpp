// The checked opening on Windows: a regular file opens for binary reading;
// folders, devices (in any folder, in any spelling) and named pipes are
// turned away at once, never waited on. Names are UTF-8: files and folders
// named outside the ANSI code page are found, made, entered and listed, and
// a name that is not UTF-8 names nothing.
// Needs: win32
#include "bmp_files.h"
#include "platform/platform.h"
#include "platform/text_file.h"

#include "platform/win32/win32.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

using namespace platform;
namespace fs = std::filesystem;

namespace {

fs::path scratch() {
  const fs::path folder =
      fs::temp_directory_path() / ("talv_win32_files_" + std::to_string(GetCurrentProcessId()));
  fs::create_directories(folder);
  return folder;
}

TEST(Win32ContentFiles, RegularFileOpensForBinaryReading) {
  const fs::path path = scratch() / "binary.dat";
  // CR LF, a lone LF and Ctrl-Z: text mode would change or stop at each.
  const std::string bytes(
      "A\r\nB\nC\x1A"
      "D\0E",
      9);
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  EXPECT_TRUE(isRegularFile(path.string().c_str()));
  ContentFile file = openContentFile(path.string().c_str());
  ASSERT_TRUE(file);
  std::string read(32, '\0');
  read.resize(std::fread(read.data(), 1, read.size(), file.get()));
  EXPECT_EQ(read, bytes);
  file.reset();
  fs::remove_all(scratch());
}

TEST(Win32ContentFiles, FoldersDevicesAndPipesAreTurnedAway) {
  const fs::path folder = scratch();
  const std::string pipeName = "\\\\.\\pipe\\talv_content_" + std::to_string(GetCurrentProcessId());
  // A pipe with a listening end: opening it would connect, and reading wait.
  HANDLE pipe =
      CreateNamedPipeA(pipeName.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 0, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  const std::string folderName = folder.string();
  const std::string inFolder = (folder / "NUL").string();
  const std::string missing = (folder / "missing.dat").string();
  const char* refused[] = {
      folderName.c_str(), "", "NUL", "nul", "CON", "COM1", "\\\\.\\NUL", inFolder.c_str(), missing.c_str(),
      pipeName.c_str()};
  for (const char* path : refused) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(isRegularFile(path));
    EXPECT_FALSE(openContentFile(path));
  }
  EXPECT_FALSE(isRegularFile(nullptr));
  EXPECT_FALSE(openContentFile(nullptr));
  CloseHandle(pipe);
  fs::remove_all(folder);
}

// Outside code page 1252 (Wine's with LANG=C, and a Western Windows'):
// Cyrillic, CJK and a character beyond the 16-bit plane.
const char* const FolderName = "Дмитрий 東京 😀";
const wchar_t* const FolderNameWide = L"Дмитрий 東京 😀";
const char* const FileName = "текстура.dat";
const wchar_t* const FileNameWide = L"текстура.dat";

// The scratch folder emptied first: Wine reuses process ids, and a failed
// run leaves its files.
fs::path freshScratch() {
  fs::remove_all(scratch());
  return scratch();
}

bool existsWide(const fs::path& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string readAll(std::FILE* file) {
  std::string read(64, '\0');
  read.resize(std::fread(read.data(), 1, read.size(), file));
  return read;
}

TEST(Win32Names, FilesAndFoldersOutsideTheCodePageAreMadeOpenedEnteredAndListed) {
  const fs::path root = freshScratch();
  // The folder is made by the W call itself, so the platform is asked to
  // find a name it did not make.
  const fs::path folderWide = root / FolderNameWide;
  ASSERT_TRUE(CreateDirectoryW(folderWide.c_str(), nullptr));
  const std::string folder = root.string() + "\\" + FolderName;  // the root is ASCII
  const std::string file = folder + "\\" + FileName;
  EXPECT_TRUE(isFolder(folder.c_str()));
  EXPECT_FALSE(isRegularFile(folder.c_str()));
  EXPECT_FALSE(isFolder(file.c_str()));  // not made yet

  // Made under the name written, and only once.
  std::FILE* made = createNewFile(file.c_str());
  ASSERT_TRUE(made);
  ASSERT_GE(std::fputs("Ä\r\n", made), 0);
  std::fclose(made);
  EXPECT_TRUE(existsWide(folderWide / FileNameWide));
  errno = 0;
  EXPECT_FALSE(createNewFile(file.c_str()));
  EXPECT_EQ(errno, EEXIST);

  EXPECT_TRUE(isRegularFile(file.c_str()));
  EXPECT_FALSE(isFolder(file.c_str()));
  {
    ContentFile opened = openContentFile(file.c_str());
    ASSERT_TRUE(opened);
    EXPECT_EQ(readAll(opened.get()), "Ä\r\n");
  }
  // Opening for writing empties what is there.
  std::FILE* rewritten = openForWriting(file.c_str());
  ASSERT_TRUE(rewritten);
  std::fputs("x", rewritten);
  ASSERT_EQ(std::fclose(rewritten), 0);
  {
    ContentFile opened = openContentFile(file.c_str());
    ASSERT_TRUE(opened);
    EXPECT_EQ(readAll(opened.get()), "x");
  }

  // A bitmap there reads as anywhere else (the reader opens it checked).
  const std::string bitmap = folder + "\\" + "картинка.bmp";
  const std::vector<uint8_t> bytes = testbmp::encode({{1, 2, 3}, {4, 5, 6}}, 2, 1, {24, false, false});
  std::FILE* bitmapFile = createNewFile(bitmap.c_str());
  ASSERT_TRUE(bitmapFile);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), bitmapFile), bytes.size());
  ASSERT_EQ(std::fclose(bitmapFile), 0);
  const std::optional<RgbImage> image = readBitmap(bitmap.c_str());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->bytes, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));

  // Listed through std::filesystem with the platform's path pair, the names
  // come back as they were written.
  std::set<std::string> listed;
  for (const fs::directory_entry& entry : fs::directory_iterator(pathFromUtf8(folder)))
    listed.insert(utf8FromPath(entry.path().filename()));
  EXPECT_EQ(listed, (std::set<std::string>{FileName, "картинка.bmp"}));
  EXPECT_EQ(utf8FromPath(pathFromUtf8(folder)), folder);
  EXPECT_EQ(pathFromUtf8(folder), folderWide);

  // Entered, it is the current folder, named the same way; relative names
  // are found in it.
  const std::string before = currentFolder();
  ASSERT_FALSE(before.empty());
  ASSERT_TRUE(enterFolder(folder.c_str()));
  EXPECT_EQ(currentFolder(), folder);
  EXPECT_TRUE(openContentFile(FileName));
  ASSERT_TRUE(enterFolder(before.c_str()));
  EXPECT_EQ(currentFolder(), before);
  fs::remove_all(root);
}

TEST(Win32Names, NamesThatAreNotUtf8NameNothing) {
  const fs::path root = freshScratch();
  // "café.dat" and "Ä" exist; their code-page (1252) spellings must not
  // reach them: such bytes are not UTF-8 and so name nothing.
  ASSERT_TRUE(CreateDirectoryW((root / L"Ä").c_str(), nullptr));
  std::ofstream((root / L"café.dat").c_str(), std::ios::binary) << "bytes";
  ASSERT_TRUE(existsWide(root / L"café.dat"));
  const std::string base = root.string() + "\\";
  const std::string names[] = {
      base + "caf\xE9.dat",       // é in code page 1252
      base + "\xC4",              // Ä in code page 1252
      base + "\xD0",              // a sequence cut short
      base + "\xD0\x94\xFF.dat",  // a byte UTF-8 never has
      base + "\xC0\xAF.dat",      // an overlong '/'
      base + "\xED\xA0\x80.dat",  // a surrogate written as UTF-8
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(isRegularFile(name.c_str()));
    EXPECT_FALSE(openContentFile(name.c_str()));
    EXPECT_FALSE(isFolder(name.c_str()));
    EXPECT_FALSE(enterFolder(name.c_str()));
    errno = 0;
    EXPECT_FALSE(createNewFile(name.c_str()));
    EXPECT_EQ(errno, EINVAL);
    EXPECT_FALSE(openForWriting(name.c_str()));
  }
  // Nothing was made beside the two.
  size_t entries = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(root)) entries += entry.exists() ? 1 : 0;
  EXPECT_EQ(entries, 2u);
  EXPECT_FALSE(isFolder(nullptr));
  EXPECT_FALSE(enterFolder(nullptr));
  EXPECT_FALSE(createNewFile(nullptr));
  EXPECT_FALSE(openForWriting(nullptr));
  fs::remove_all(root);
}

}  // namespace
