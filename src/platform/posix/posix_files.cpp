// posix_files.cpp - the checked opening of content files where the C library
// is POSIX's (Linux through SDL, and the web build's; regular
// files only, never waiting on what was opened), what stands at a path and
// what a folder holds, the tools' exclusive creation of new files, and the
// program's arguments, folders and paths, whose UTF-8 is the bytes the
// system takes as they are.
// Not here: what the kinds mean to a caller (isRegularFile, isFolder and
// mapPath in text_file.cpp).
// Depends on POSIX file and directory calls.
#include "platform/platform.h"
#include "platform/port.h"
#include "platform/text_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace platform {
namespace {

// A current directory with a longer name is not one a tool can report.
constexpr size_t MaxFolderName = size_t(1) << 20;

}  // namespace

FileInfo fileInfo(const char* path) {
  FileInfo info;
  struct stat state;
  if (!path) return info;
  if (stat(path, &state) != 0) {
    // Only "no such name" is missing; anything else stands in the way.
    if (errno != ENOENT && errno != ENOTDIR) info.kind = FileKind::Unreachable;
    return info;
  }
  if (S_ISDIR(state.st_mode)) {
    info.kind = FileKind::Folder;
  } else if (S_ISREG(state.st_mode)) {
    info.kind = FileKind::Regular;
    info.bytes = int64_t(state.st_size);
    info.readable = access(path, R_OK) == 0;
  } else {
    info.kind = FileKind::Other;
  }
  return info;
}

std::optional<std::vector<std::string>> folderNames(const char* path) {
  DIR* dir = path ? opendir(path) : nullptr;
  if (!dir) return std::nullopt;
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir))
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
      names.emplace_back(entry->d_name);
  closedir(dir);
  return names;
}

int64_t openFileBytes(std::FILE* file) {
  struct stat state;
  if (!file || fstat(fileno(file), &state) != 0) return -1;
  return int64_t(state.st_size);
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
