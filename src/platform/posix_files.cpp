// posix_files.cpp - the checked opening of content files on Linux (regular
// files only, never waiting on what was opened), the tools' exclusive
// creation of new files, and the program's arguments, folders and paths,
// whose UTF-8 is the bytes the system takes as they are.
// Depends on POSIX file calls.
#include "platform/platform.h"
#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace platform {
namespace {

// A current directory with a longer name is not one a tool can report.
constexpr size_t MaxFolderName = size_t(1) << 20;

}  // namespace

bool isRegularFile(const char* path) {
  struct stat info;
  return path && stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

ContentFile openContentFile(const char* path) {
  if (!isRegularFile(path)) return nullptr;
  // Without waiting: a pipe put in the file's place since the look above
  // opens at once here and is turned away by the look at what was opened.
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info;
  const int flags = fcntl(fd, F_GETFL);
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 ||
      fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return nullptr;
  }
  std::FILE* file = fdopen(fd, "rb");
  if (!file) ::close(fd);
  return ContentFile(file);
}

std::FILE* createNewFile(const char* path) {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "wb");
  if (!file) ::close(fd);
  return file;
}

std::vector<std::string> programArguments(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 0; argv && i < argc; ++i)
    if (argv[i]) args.emplace_back(argv[i]);
  return args;
}

bool isFolder(const char* path) {
  struct stat info;
  return path && stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

std::string currentFolder() {
  std::vector<char> buffer(4096);
  // ERANGE: the name is longer than the buffer; try again with room.
  while (!getcwd(buffer.data(), buffer.size())) {
    if (errno != ERANGE || buffer.size() >= MaxFolderName) return "";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

bool enterFolder(const char* path) { return path && chdir(path) == 0; }

std::FILE* openForWriting(const char* path) { return path ? std::fopen(path, "wb") : nullptr; }

std::filesystem::path pathFromUtf8(const std::string& text) { return std::filesystem::path(text); }

std::string utf8FromPath(const std::filesystem::path& path) { return path.string(); }

}  // namespace platform
