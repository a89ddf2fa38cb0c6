// modes_not_built.cpp - the video export and the contact sheet where they
// are not built (Windows): they need ffmpeg as a child process, libsndfile
// and FreeType, which that build does not have. Each says so and fails;
// the other modes (stills, ranges, the bench, the look) work the same.
// Depends on nothing but the modes' declarations.
#include "sheet.h"
#include "video.h"

#include <cstdio>

namespace capture {

namespace {

int notBuilt(const char* mode) {
  std::fprintf(stderr, "capture: %s is not part of this build (it is made on Linux)\n", mode);
  return 1;
}

}  // namespace

int writeVideo(const Options&) { return notBuilt("--video"); }

int writeSheet(const Options&) { return notBuilt("--sheet"); }

}  // namespace capture
