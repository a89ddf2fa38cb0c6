// win32_files.cpp - the checked opening of content files on Windows (regular
// files on disk only, never a folder, device (CON, NUL, COM1) or pipe), what
// stands at a path and what a folder holds, the tools' exclusive creation of
// new files, and their folders and paths.
// Every name is UTF-8 here and goes to Windows as UTF-16 through the W
// calls, so no name depends on the ANSI code page.
// Not here: what the kinds mean to a caller (isRegularFile, isFolder and
// mapPath in text_file.cpp).
// Depends on kernel32, win32_text.cpp and the C runtime's handle-to-stream calls.
#include "platform/port.h"
#include "platform/text_file.h"

#include "platform/win32/win32.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>

namespace platform {
namespace {

constexpr DWORD NotAFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE;

// A current directory with a longer name (in UTF-16 units) is not one a
// tool can report.
constexpr DWORD MaxFolderName = 32768;

// A stream over an open handle; the handle is closed when that fails.
std::FILE* streamOf(HANDLE handle, int flags, const char* mode) {
  const int fd = _open_osfhandle(intptr_t(handle), flags | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    return nullptr;
  }
  std::FILE* file = _fdopen(fd, mode);
  if (!file) _close(fd);  // closes the handle too
  return file;
}

// Opens path for writing with the given disposition; null when that fails.
// A name that is not UTF-8 is refused as an invalid name.
std::FILE* openWritable(const char* path, DWORD disposition) {
  const std::optional<std::wstring> name = wideFromUtf8(path);
  if (!name || name->empty()) {
    errno = EINVAL;
    return nullptr;
  }
  HANDLE handle =
      CreateFileW(name->c_str(), GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    // The callers read errno, as after open(): the name taken, or the rest.
    const DWORD error = GetLastError();
    errno = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS      ? EEXIST
            : error == ERROR_ACCESS_DENIED                                   ? EACCES
            : error == ERROR_PATH_NOT_FOUND || error == ERROR_FILE_NOT_FOUND ? ENOENT
                                                                             : EIO;
    return nullptr;
  }
  return streamOf(handle, _O_WRONLY, "wb");
}

// The errors of a name under which nothing stands; any other failure to
// look (access refused, a busy pipe) means something is there.
bool namesNothing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME ||
         error == ERROR_BAD_PATHNAME || error == ERROR_INVALID_DRIVE || error == ERROR_BAD_NETPATH ||
         error == ERROR_DIRECTORY;
}

// Opens a content file for reading, as openContentFile and the look at
// whether it can be read do.
HANDLE openForReading(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

FileInfo fileInfo(const char* path) {
  FileInfo info;
  const std::optional<std::wstring> name = wideFromUtf8(path);
  if (!name || name->empty()) return info;
  const DWORD attributes = GetFileAttributesW(name->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    // A folder on the way refused, or links without end, stand in the way
    // of telling; any other failure to look means something is there.
    if (error == ERROR_ACCESS_DENIED || error == ERROR_CANT_RESOLVE_FILENAME)
      info.kind = FileKind::Unreachable;
    else if (!namesNothing(error))
      info.kind = FileKind::Other;
    return info;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    info.kind = FileKind::Folder;
    return info;
  }
  info.kind = FileKind::Other;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return info;
  // Device names (NUL, CON, COM1, in any folder) report plain attributes
  // on some systems: the look at an opened handle tells them apart, and
  // opening one with no access asked for does not wait.
  HANDLE handle = CreateFileW(name->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return info;
  LARGE_INTEGER size{};
  const bool onDisk = GetFileType(handle) == FILE_TYPE_DISK && GetFileSizeEx(handle, &size);
  CloseHandle(handle);
  if (!onDisk) return info;
  info.kind = FileKind::Regular;
  info.bytes = int64_t(size.QuadPart);
  HANDLE reading = openForReading(name->c_str());
  info.readable = reading != INVALID_HANDLE_VALUE;
  if (info.readable) CloseHandle(reading);
  return info;
}

std::optional<std::vector<std::string>> folderNames(const char* path) {
  std::optional<std::wstring> pattern = wideFromUtf8(path);
  if (!pattern || pattern->empty()) return std::nullopt;
  const wchar_t last = pattern->back();
  *pattern += last == L'/' || last == L'\\' ? L"*" : L"\\*";
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(pattern->c_str(), &found);
  // Every folder, even an empty one, lists "." and "..": finding nothing
  // means a path that is no folder or one that cannot be read.
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  std::vector<std::string> names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(utf8FromWide(name));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

int64_t openFileBytes(std::FILE* file) {
  const int fd = file ? _fileno(file) : -1;
  const intptr_t handle = fd >= 0 ? _get_osfhandle(fd) : -1;
  LARGE_INTEGER size{};
  if (handle == -1 || !GetFileSizeEx(reinterpret_cast<HANDLE>(handle), &size)) return -1;
  return int64_t(size.QuadPart);
}

ContentFile openContentFile(const char* path) {
  if (!isRegularFile(path)) return nullptr;
  // The look at what was opened: something put in the file's place since
  // the look above is turned away here.
  HANDLE handle = openForReading(wideFromUtf8(path)->c_str());
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & NotAFile)) {
    CloseHandle(handle);
    return nullptr;
  }
  return ContentFile(streamOf(handle, _O_RDONLY, "rb"));
}

std::FILE* createNewFile(const char* path) {
  // CREATE_NEW takes the name only when nothing has it, in one step.
  return openWritable(path, CREATE_NEW);
}

std::FILE* openForWriting(const char* path) { return openWritable(path, CREATE_ALWAYS); }

std::string currentFolder() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    // The length without the terminator when it fitted, else the room needed.
    const DWORD length = GetCurrentDirectoryW(DWORD(name.size()), name.data());
    if (length == 0 || length > MaxFolderName) return "";
    if (length < name.size()) {
      name.resize(length);
      return utf8FromWide(name);
    }
    name.resize(length);
  }
}

bool enterFolder(const char* path) {
  const std::optional<std::wstring> name = wideFromUtf8(path);
  return name && !name->empty() && SetCurrentDirectoryW(name->c_str()) != 0;
}

std::filesystem::path pathFromUtf8(const std::string& text) {
  // Bytes that are not UTF-8 become U+FFFD: the path then names nothing,
  // rather than something read in the ANSI code page.
  return std::filesystem::path(wideShown(text));
}

std::string utf8FromPath(const std::filesystem::path& path) { return utf8FromWide(path.native()); }

}  // namespace platform
