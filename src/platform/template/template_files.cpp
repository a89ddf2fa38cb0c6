// template_files.cpp - the template port's files, folders and arguments
// (port.h's file calls, contracts in platform.h and text_file.h).
// A port asks the system what stands at a path (fileInfo: kind, readable,
// size), lists folders, opens content files only when they are regular files
// and without ever waiting on one (openContentFile checks what it opened),
// makes new files in one step (createNewFile), and converts names where the
// system does not take UTF-8 (pathFromUtf8, utf8FromPath,
// programArguments). A system with a POSIX C library needs none of this:
// posix/posix_files.cpp is all of it, as sdl/ and web/ use it. The template
// finds nothing and opens nothing, so every content file reads as missing.
// Depends on the C standard library.
#include "platform/platform.h"
#include "platform/port.h"
#include "platform/text_file.h"

namespace platform {

FileInfo fileInfo(const char*) { return {}; }  // Missing

std::optional<std::vector<std::string>> folderNames(const char*) { return std::nullopt; }

int64_t openFileBytes(std::FILE*) { return -1; }  // the system does not say

ContentFile openContentFile(const char*) { return nullptr; }

std::FILE* createNewFile(const char*) { return nullptr; }

std::FILE* openForWriting(const char*) { return nullptr; }

std::string currentFolder() { return ""; }

bool enterFolder(const char*) { return false; }

std::filesystem::path pathFromUtf8(const std::string& text) { return std::filesystem::path(text); }

std::string utf8FromPath(const std::filesystem::path& path) { return path.string(); }

std::vector<std::string> programArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + (argc > 0 ? argc : 0));
}

}  // namespace platform
