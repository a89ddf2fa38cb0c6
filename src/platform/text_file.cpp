// text_file.cpp - TextFile, mapPath, and the kind tests isRegularFile and
// isFolder. The checked opening, what stands at a path and a folder's
// listing are the system's (posix_files.cpp, win32_files.cpp).
#include "platform/text_file.h"

#include "platform/platform.h"

#include <algorithm>
#include <cstring>

namespace platform {

bool TextFile::open(const char* path) {
  stream = openContentFile(path);
  return isOpen();
}

int TextFile::getc() {
  if (!stream) return EOF;
  const int c = std::getc(stream.get());
  if (c != '\r') return c;
  const int next = std::getc(stream.get());
  if (next == '\n') return '\n';
  if (next != EOF) std::ungetc(next, stream.get());
  return '\r';
}

char* TextFile::gets(char* buffer, int size) {
  if (!buffer || size <= 0) return nullptr;
  int used = 0;
  while (used < size - 1) {
    const int c = getc();
    if (c == EOF) break;
    buffer[used++] = char(c);
    if (c == '\n') break;
  }
  if (used == 0 && size > 1) return nullptr;
  buffer[used] = '\0';
  return buffer;
}

bool isRegularFile(const char* path) { return fileInfo(path).kind == FileKind::Regular; }

bool isFolder(const char* path) { return fileInfo(path).kind == FileKind::Folder; }

namespace {

bool exists(const std::string& path) { return fileInfo(path.c_str()).kind != FileKind::Missing; }

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool sameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

// The name in `folder` that matches `name` without regard to case, the first
// in byte order; "" when there is none.
std::string matchInFolder(const std::string& folder, const std::string& name) {
  const auto names = folderNames(folder.empty() ? "." : folder.c_str());
  if (!names) return "";
  std::string best;
  for (const std::string& entry : *names)
    if (sameIgnoringCase(entry, name) && (best.empty() || std::strcmp(entry.c_str(), best.c_str()) < 0))
      best = entry;
  return best;
}

}  // namespace

std::string mapPath(const char* path) {
  std::string mapped = path ? path : "";
  for (char& c : mapped)
    if (c == '\\') c = '/';
  if (mapped.empty() || exists(mapped)) return mapped;

  // Component by component; once one cannot be found the rest stay as written.
  std::string found;  // the part matched so far, with its separators
  size_t at = 0;
  if (mapped[0] == '/') {
    found = "/";
    at = 1;
  }
  bool lost = false;
  while (at <= mapped.size()) {
    const size_t end = std::min(mapped.find('/', at), mapped.size());
    const std::string name = mapped.substr(at, end - at);
    const bool last = end == mapped.size();
    std::string next = found + name;
    if (!lost && !name.empty() && name != "." && name != ".." && !exists(next)) {
      const std::string match = matchInFolder(found, name);
      if (match.empty())
        lost = true;
      else
        next = found + match;
    }
    found = last ? next : next + "/";
    at = end + 1;
  }
  return found;
}

}  // namespace platform
