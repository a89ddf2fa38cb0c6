// text_file.cpp - TextFile and mapPath.
#include "platform/text_file.h"

namespace platform {

bool TextFile::open(const char* path) {
  stream.reset(path ? std::fopen(path, "rb") : nullptr);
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

std::string mapPath(const char* path) {
  std::string mapped = path ? path : "";
  for (char& c : mapped)
    if (c == '\\') c = '/';
  return mapped;
}

}  // namespace platform
