// pictures.h - PNG frames of the demo: one per requested time, or every
// frame of a range.
//
// Shots: for each time T the first frame whose drawing time is at or after T,
// written as shot-SSSS.mmm.png (the requested time), so names sort in time
// order. Range: every frame drawn from T0 to T1 (to the end without T1), as
// frame-SSSS.mmm.png (its drawing time). The timeline stops as soon as the
// last wanted frame is written.
// Not here: running the demo (frame_run.h).
// Depends on frame_run.h, picture.h, options.h.
#pragma once

#include "options.h"

#include <cstdint>
#include <string>

namespace capture {

// "0012.500" for 12500 ms: seconds zero-padded to four digits, milliseconds.
std::string timeStamp(int64_t ms);

// Runs the demo in contentDir and writes the pictures into options.pngDir
// (made if missing), then says on standard error how many it wrote, where,
// and the first and last name. Returns the exit code: 0 when every wanted
// picture was written; 1 after a failure, said on standard error.
int writePictures(const Options& options);

}  // namespace capture
