// text_file.h - the one checked opening for content files, text files read
// the way Windows text mode reads them, and the mapping of the program's
// Windows-style paths onto this file system.
//
// openContentFile is how the program and its tools open every file of the
// content: it opens regular files only (a folder, device or pipe in a
// content file's place counts as a file that cannot be opened), and it never
// waits: the check is made on what was opened, so a pipe swapped in after
// the check cannot block the reader. Readers that loop over lines bound them
// themselves (line lengths and counts), so no content file, however long,
// is read without end.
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
// Depends on the C standard library and the system's file calls in platform.h
// (fileInfo, folderNames).
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace platform {

struct FileCloser {
  void operator()(std::FILE* file) const {
    if (file) std::fclose(file);
  }
};
using ContentFile = std::unique_ptr<std::FILE, FileCloser>;

// Opens path (taken as it stands) for binary reading when it is a regular
// file; null when it is missing, unreadable or anything but a regular file.
ContentFile openContentFile(const char* path);

struct TextFile {
  // Opens path (taken as it stands) with openContentFile; false when that
  // fails. A file already open is closed first.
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
  ContentFile stream;
};

// True when path names a regular file (links followed). openContentFile
// asks first, so that a device is never opened at all; tools ask it to tell
// a missing file from one of the wrong kind.
bool isRegularFile(const char* path);

// A path in the program's Windows form, with '\' turned into '/' and the
// case of its components matched to what is on disk where it must be.
std::string mapPath(const char* path);

}  // namespace platform
