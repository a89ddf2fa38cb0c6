// posix_files.cpp - the checked opening of content files on Linux (regular
// files only, never waiting on what was opened), and the tools' exclusive
// creation of new files.
// Depends on POSIX file calls.
#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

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

}  // namespace platform
