// The checked opening on Windows: a regular file opens for binary reading;
// folders, devices (in any folder, in any spelling) and named pipes are
// turned away at once, never waited on.
#include "platform/text_file.h"

#include "platform/win32.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

}  // namespace
