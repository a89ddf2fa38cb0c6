// file_state.cpp - what is at a content path, for the check's messages: the
// check's only system calls, kept here in one place.
//
// Whether a file is there is otherwise left to the program's own readers, so
// they find names as the program finds them; only what exists and is not a
// regular file is told apart before anything opens it.
// Depends on POSIX stat and access.
#include "checking/check_parts.h"

#include <sys/stat.h>
#include <unistd.h>

namespace checking {

FileState fileState(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return FileState::Missing;
  if (!S_ISREG(info.st_mode)) return FileState::NotRegular;
  if (access(path.c_str(), R_OK) != 0) return FileState::Unreadable;
  return FileState::Regular;
}

const char* fileStateText(FileState state) {
  switch (state) {
    case FileState::Missing: return "missing";
    case FileState::NotRegular: return "not a regular file";
    case FileState::Unreadable: return "not readable";
    default: return "readable";
  }
}

}  // namespace checking
