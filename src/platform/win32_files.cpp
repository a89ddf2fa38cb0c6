// win32_files.cpp - the checked opening of content files on Windows (regular
// files on disk only, never a folder, device (CON, NUL, COM1) or pipe), and
// the tools' exclusive creation of new files.
// Depends on kernel32 and the C runtime's handle-to-stream calls.
#include "platform/text_file.h"

#include "platform/win32.h"

#include <fcntl.h>
#include <io.h>

namespace platform {
namespace {

constexpr DWORD NotAFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE;

}  // namespace

bool isRegularFile(const char* path) {
  if (!path || !*path) return false;
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & NotAFile)) return false;
  // Device names (NUL, CON, COM1, in any folder) report plain attributes
  // on some systems: the look at an opened handle tells them apart, and
  // opening one for reading does not wait.
  HANDLE handle = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool onDisk = GetFileType(handle) == FILE_TYPE_DISK;
  CloseHandle(handle);
  return onDisk;
}

ContentFile openContentFile(const char* path) {
  if (!isRegularFile(path)) return nullptr;
  // The look at what was opened: something put in the file's place since
  // the look above is turned away here.
  HANDLE handle = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & NotAFile)) {
    CloseHandle(handle);
    return nullptr;
  }
  const int fd = _open_osfhandle(intptr_t(handle), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    return nullptr;
  }
  std::FILE* file = _fdopen(fd, "rb");
  if (!file) _close(fd);  // closes the handle too
  return ContentFile(file);
}

std::FILE* createNewFile(const char* path) {
  // CREATE_NEW takes the name only when nothing has it, in one step.
  HANDLE handle = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  const int fd = _open_osfhandle(intptr_t(handle), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    return nullptr;
  }
  std::FILE* file = _fdopen(fd, "wb");
  if (!file) _close(fd);  // closes the handle too
  return file;
}

}  // namespace platform
