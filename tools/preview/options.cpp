// options.cpp - parseOptions.
#include "options.h"

#include "common/time_argument.h"
#include "driver/segments.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace preview {

namespace {

// --from goes to the show's end, to the millisecond.
constexpr int64_t FromLimitMs = int64_t(driver::showSeconds() * 1000.0);

// A whole number written out, nothing else.
bool parseWhole(const std::string& text, long& value) {
  if (text.empty()) return false;
  // strtol reports overflow only through errno and never clears it, so a value left by an earlier
  // call would refuse a good number.
  errno = 0;
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 10);
  // strtol itself skips leading blanks and takes a sign; the digit test on the first character
  // refuses " 3", "+3" and "-3", and the end test refuses "3x". `value` is written even when the
  // result is false.
  return errno == 0 && end && *end == '\0' && std::isdigit(static_cast<unsigned char>(text[0]));
}

}  // namespace

// --version is listed here but parseOptions does not know it: main answers it through
// tools::versionAsked before parsing.
const char* usageText() {
  return "usage: preview [--from T | --segment N] [--loop] [--content DIR] [--png DIR] [--fullscreen]\n"
         "               [--gl gl1|es2]\n"
         "  --from T       start at T seconds of show time (0 to the show's end)\n"
         "  --segment N    start at the first frame of segment N (1 to 8)\n"
         "  --loop         loop the segment it starts in\n"
         "  --content DIR  the content folder (texture.dat, data/); default: beside the program\n"
         "  --png DIR      the folder S saves its PNGs into; default: the folder preview is started in\n"
         "  --fullscreen   start full screen\n"
         "  --gl KIND      gl1: draw with the system's OpenGL 1.x (default); es2: with the\n"
         "                 program's own layer over OpenGL ES 2.0 shaders\n"
         "  --version      the version\n"
         "keys: Space pause, Right/Left 5 s, Page Down/Up next/previous segment, Home restart,\n"
         "      . one frame (paused), L loop the segment, R reload, F full screen, S PNG of the\n"
         "      frame (never overwriting one), q or Escape quit\n";
}

// One pass from left to right, without the program's name, which main strips. A repeated option
// keeps its last value; after a failure `options` may be half filled.
bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
  options = Options{};
  // Needed because 0 is both the default and a valid --from: "--from 0 --segment 3" must still be
  // refused.
  bool fromGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "--help" || arg == "-h") {
      // Parsing goes on, so a bad argument after --help is still an error.
      options.help = true;
    } else if (arg == "--loop") {
      options.loop = true;
    } else if (arg == "--fullscreen") {
      options.fullscreen = true;
    } else if (arg == "--gl") {
      // hasValue comes first, so args[i + 1] is never read past the end.
      if (!hasValue || !fixedgl::parseApi(args[i + 1].c_str(), options.gl)) {
        error = "--gl takes gl1 or es2";
        return false;
      }
      ++i;
    } else if (arg == "--from" || arg == "--segment" || arg == "--content" || arg == "--png") {
      if (!hasValue) {
        error = arg + " needs a value";
        return false;
      }
      const std::string& value = args[++i];
      if (arg == "--content") {
        // An empty contentDir stands for the default folder, so an empty value cannot be passed on
        // as a choice.
        if (value.empty()) {
          error = "--content needs a folder";
          return false;
        }
        options.contentDir = value;
      } else if (arg == "--png") {
        if (value.empty()) {
          error = "--png needs a folder";
          return false;
        }
        options.shotDir = value;
      } else if (arg == "--from") {
        int64_t ms = 0;
        if (!common::parseTimeArgument(value, FromLimitMs, ms)) {
          error = common::timeArgumentError("--from", value, FromLimitMs);
          return false;
        }
        // "12.5" gives 12500 ms and so 12.5 s; startFrameFor rounds back to the same milliseconds.
        options.fromSeconds = double(ms) / 1000.0;
        fromGiven = true;
      } else {
        long segment = 0;
        // The range is checked on the long, before the narrowing to int.
        if (!parseWhole(value, segment) || segment < 1 || segment > driver::SegmentCount) {
          error = "--segment takes a segment from 1 to 8, not '" + value + "'";
          return false;
        }
        options.segment = int(segment);
      }
    } else {
      error = "unknown argument '" + arg + "'";
      return false;
    }
  }
  // Checked after the loop, so the order of the two options does not matter.
  if (fromGiven && options.segment != 0) {
    error = "--from and --segment cannot be given together";
    return false;
  }
  return true;
}

}  // namespace preview
