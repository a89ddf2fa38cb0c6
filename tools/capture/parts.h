// parts.h - the show's parts as the frame step plays them: each part's
// first moment and the show's length, the drawing times of the frames
// (the timeline's forecast, no frame drawn), as JSON on standard output:
//   {"fps": 60, "parts_ms": [0, 26017, ...], "length_ms": 211150}
// For what shows the show before it runs: the web page's Start screen says
// the length the build read here.
// Not here: the forecast itself (playback/timeline_plan.h).
// Depends on options.h and playback/timeline_plan.h.
#pragma once

#include "options.h"

#include <string>

namespace capture {

// The report for options.fps.
std::string partsReport(const Options& options);

// Writes it to standard output, or to options.jsonPath when one is given;
// the exit code (1 when it cannot be written, said on standard error).
int printParts(const Options& options);

}  // namespace capture
