// options.h - the preview's command line: where to start, loop, content
// folder, full screen.
//
// preview [--from T | --segment N] [--loop] [--content DIR] [--png DIR] [--fullscreen] [--gl gl1|es2]
// T is seconds of show time from 0 to the show's end; N is a segment 1 .. 8.
// Parsing only: nothing here looks at the content folder.
// Depends on driver/segments.h for the segments and the show's length.
#pragma once

#include "fixedgl/calls.h"

#include <string>
#include <vector>

namespace preview {

constexpr int PreviewFps = 60;  // the show's fixed step, the same as capture's

struct Options {
  bool help = false;                    // --help: print the usage and stop
  double fromSeconds = 0.0;             // --from: show time to start at, s, 0 .. the show's end
  int segment = 0;                      // --segment: 1 .. 8; 0 when not given
  bool loop = false;                    // --loop: loop the segment started in
  std::string contentDir;               // --content: the content folder; "" for the program's folder
  std::string shotDir;                  // --png: the folder S saves into; "" for the folder started in
  bool fullscreen = false;              // --fullscreen: start full screen
  fixedgl::Api gl = fixedgl::Api::Gl1;  // --gl: the system's GL 1.x, or the layer over ES 2.0
};

// The usage text, ending in a newline.
const char* usageText();

// False with a reason in `error` for anything but the forms above.
bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& error);

}  // namespace preview
