// file_state.cpp - what is at a content path, for the check's messages: the
// check's only system calls, kept here in one place.
//
// Whether a file is there is otherwise left to the program's own readers, so
// they find names as the program finds them; only what exists and is not a
// regular file is told apart before anything opens it.
// Depends on the platform's fileInfo.
#include "checking/check_parts.h"

#include "platform/platform.h"

namespace checking {

FileState fileState(const std::string& path) {
  const platform::FileInfo info = platform::fileInfo(path.c_str());
  if (info.kind == platform::FileKind::Missing) return FileState::Missing;
  if (info.kind == platform::FileKind::Unreachable) return FileState::Unreachable;
  if (info.kind != platform::FileKind::Regular) return FileState::NotRegular;
  if (!info.readable) return FileState::Unreadable;
  return FileState::Regular;
}

int64_t fileBytes(const std::string& path) { return platform::fileInfo(path.c_str()).bytes; }

const char* fileStateText(FileState state) {
  switch (state) {
    case FileState::Missing: return "missing";
    case FileState::NotRegular: return "not a regular file";
    case FileState::Unreachable:
      return "cannot be read (a folder on its way cannot be entered, or a link loops)";
    case FileState::Unreadable: return "not readable";
    default: return "readable";
  }
}

std::string fileStateWords(FileState state) {
  return (state == FileState::Unreachable ? " " : " is ") + std::string(fileStateText(state));
}

}  // namespace checking
