// version.h - the authors' tools answer --version with the project's
// version number, which the build passes in as TALV_VERSION (set once, in
// the top-level CMakeLists.txt). The demo program itself takes no arguments.
// Depends on the C library only.
#pragma once

#include <cstdio>
#include <cstring>

#ifndef TALV_VERSION
#error "TALV_VERSION is set by the build"
#endif

namespace tools {

// True, after printing "TOOL (talvenhold) VERSION" on standard output, when
// any argument is --version; the tool then ends with exit code 0.
inline bool versionAsked(int argc, char** argv, const char* tool) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("%s (talvenhold) %s\n", tool, TALV_VERSION);
      return true;
    }
  }
  return false;
}

}  // namespace tools
