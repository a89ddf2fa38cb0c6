// text_file.h - text files read the way Windows text mode reads them, and the
// mapping of the program's Windows-style paths onto this file system.
//
// TextFile is a small reader over a C stream opened in binary mode whose
// getc turns a CR that precedes an LF into nothing, so a CR LF line end reads
// as one LF (a lone CR is kept). Nothing else is translated. Writing is not
// covered: text the program writes uses this platform's line end.
// mapPath turns every '\' into '/' and, where the path does not exist as
// written, finds it the way Windows would: each component that is not there
// as written is looked up in its folder without regard to ASCII case (the
// first match in byte order when several names match). Nothing else about a
// path changes. The readers do not map paths themselves: the caller maps a
// path where it is taken from a built-in name or from a data file.
// Depends on the C standard library and POSIX directory reading.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace platform {

struct TextFile {
  // Opens path (taken as it stands) for reading; false when that fails or
  // the path is not a regular file. A file already open is closed first.
  bool open(const char* path);
  bool isOpen() const { return stream != nullptr; }
  void close() { stream.reset(); }

  // The next character as an unsigned char widened to int, or EOF.
  int getc();

  // fgets in text mode: reads at most size - 1 characters, stopping after an
  // LF, and terminates them with a 0. Returns buffer, or nullptr when the end
  // of the file came before any character (buffer then unchanged).
  char* gets(char* buffer, int size);

 private:
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, Closer> stream;
};

// True when path names a regular file. The readers ask before they open:
// opening a pipe waits for a writer that may never come, and a device or a
// folder is no file to read.
bool isRegularFile(const char* path);

// A path in the program's Windows form, with '\' turned into '/' and the
// case of its components matched to what is on disk where it must be.
std::string mapPath(const char* path);

}  // namespace platform
