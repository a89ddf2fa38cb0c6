// options.cpp - parseOptions, parseSeconds, usageText.
#include "options.h"

#include "common/time_argument.h"

#include <algorithm>

namespace capture {

namespace {

// Digits only, so signs, spaces and fractions fail. At most four digits keep the value at 9999 or
// less before the range check, so it cannot overflow. `fps` is untouched on failure.
bool parseFps(const std::string& text, int& fps) {
  if (text.empty() || text.size() > 4) return false;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > MaxFps) return false;
  fps = value;
  return true;
}

// "WxH": two whole numbers from 1 to MaxFrameSide.
bool parseSize(const std::string& text, int& width, int& height) {
  const size_t x = text.find('x');
  // Both sides must be non-empty: "x600" and "800x" fail here. A second x, as in "8x6x4", lands in
  // the right-hand part and fails the digit check.
  if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
  int sides[2] = {0, 0};
  const std::string parts[2] = {text.substr(0, x), text.substr(x + 1)};
  for (int i = 0; i < 2; ++i) {
    // Five digits reach at most 99999, so the sum below cannot overflow an int before the range
    // check.
    if (parts[i].size() > 5) return false;
    for (const char c : parts[i]) {
      if (c < '0' || c > '9') return false;
      sides[i] = sides[i] * 10 + (c - '0');
    }
    if (sides[i] < 1 || sides[i] > MaxFrameSide) return false;
  }
  // Stored only once both sides have passed, so a bad height does not leave a new width behind.
  width = sides[0];
  height = sides[1];
  return true;
}

// Splits at commas and parses each item; the first bad one ends the call with a reason naming it.
// `times` is cleared first, so a second --shots replaces the list of the first instead of adding
// to it.
bool parseTimeList(const std::string& text, std::vector<int64_t>& times, std::string& error) {
  times.clear();
  size_t begin = 0;
  while (true) {
    const size_t comma = text.find(',', begin);
    // Without a further comma the length is npos, which takes the rest of the text. A trailing
    // comma yields one more, empty item, which goes through parseSeconds like the others.
    const std::string item = text.substr(begin, comma == std::string::npos ? comma : comma - begin);
    int64_t ms = 0;
    if (!parseSeconds(item, ms)) {
      error = common::timeArgumentError("--shots", item, MaxTimeMs);
      return false;
    }
    times.push_back(ms);
    if (comma == std::string::npos) break;
    begin = comma + 1;
  }
  // unique removes only neighbouring repeats, so the sort must come first: 5000, 2000, 5000
  // becomes 2000, 5000.
  std::sort(times.begin(), times.end());
  times.erase(std::unique(times.begin(), times.end()), times.end());
  return true;
}

}  // namespace

bool parseSeconds(const std::string& text, int64_t& ms) {
  return common::parseTimeArgument(text, MaxTimeMs, ms);
}

// Works in three steps: the loop reads each argument and checks its value alone, then the mode is
// derived from what was given, then the combinations are checked against that mode. `options` may
// be partly filled when it returns false.
bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
  options = Options{};
  bool help = false, bench = false, look = false, parts = false, haveFrom = false, haveTo = false,
       haveShots = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      // Only noted here: the remaining arguments are still read, so an unknown one after --help is
      // still an error.
      help = true;
      continue;
    }
    if (arg == "--bench" || arg == "--look" || arg == "--parts") {
      (arg == "--bench" ? bench : arg == "--look" ? look : parts) = true;
      continue;
    }
    // Every name listed here needs its own branch below, except --json: the final else takes
    // whatever is left as the JSON path.
    static const char* const valued[] = {"--fps",   "--content", "--shots", "--png",  "--from", "--to",
                                         "--video", "--sheet",   "--json",  "--size", "--gl"};
    if (std::find_if(std::begin(valued), std::end(valued), [&](const char* name) { return arg == name; }) ==
        std::end(valued)) {
      error = "unknown argument \"" + arg + "\"";
      return false;
    }
    // Refusing empty values lets an empty path in `options` mean "not given" in the checks below.
    if (i + 1 >= args.size() || args[i + 1].empty()) {
      error = arg + " needs a value";
      return false;
    }
    // Steps past the value, so the loop does not read it as an argument of its own.
    const std::string& value = args[++i];
    if (arg == "--gl") {
      // Set on each --gl, so the last one decides: "--gl both --gl es2" ends with bothGl false.
      options.bothGl = value == "both";
      if (!options.bothGl && !fixedgl::parseApi(value.c_str(), options.gl)) {
        error = "--gl: \"" + value + "\" is not gl1, es2 or both";
        return false;
      }
    } else if (arg == "--fps") {
      if (!parseFps(value, options.fps)) {
        // The limit is spelled out in the text and has to follow MaxFps; the --size message does
        // the same with MaxFrameSide.
        error = "--fps: \"" + value + "\" is not a whole number from 1 to 1000";
        return false;
      }
    } else if (arg == "--size") {
      if (!parseSize(value, options.width, options.height)) {
        error = "--size: \"" + value + "\" is not WIDTHxHEIGHT in pixels, each from 1 to 16384";
        return false;
      }
    } else if (arg == "--content") {
      options.contentDir = value;
    } else if (arg == "--shots") {
      if (!parseTimeList(value, options.shotsMs, error)) return false;
      haveShots = true;
    } else if (arg == "--png") {
      options.pngDir = value;
    } else if (arg == "--from" || arg == "--to") {
      int64_t ms = 0;
      if (!parseSeconds(value, ms)) {
        error = common::timeArgumentError(arg, value, MaxTimeMs);
        return false;
      }
      (arg == "--from" ? options.fromMs : options.toMs) = ms;
      (arg == "--from" ? haveFrom : haveTo) = true;
    } else if (arg == "--video") {
      options.videoPath = value;
    } else if (arg == "--sheet") {
      options.sheetPath = value;
    } else {
      options.jsonPath = value;
    }
  }
  // Comes before the combination checks, so --help works alone or beside options that would
  // otherwise clash.
  if (help) {
    options.mode = Mode::Help;
    return true;
  }

  // --png is not counted, because it is the destination for --shots and for a range and not an
  // output of its own.
  const int outputs = int(haveShots) + int(!options.videoPath.empty()) + int(!options.sheetPath.empty()) +
                      int(bench) + int(look) + int(parts);
  if (outputs > 1) {
    error = "choose one of --shots, --video, --sheet, --bench, --look and --parts";
    return false;
  }
  if (options.bothGl && !bench) {
    error = "--gl both goes with --bench only";
    return false;
  }
  // At most one output is set by now, so the order of these tests does not matter, except that
  // --png alone means a range and must come last.
  if (haveShots)
    options.mode = Mode::Shots;
  else if (!options.videoPath.empty())
    options.mode = Mode::Video;
  else if (!options.sheetPath.empty())
    options.mode = Mode::Sheet;
  else if (bench)
    options.mode = Mode::Bench;
  else if (look)
    options.mode = Mode::Look;
  else if (parts)
    options.mode = Mode::Parts;
  else if (!options.pngDir.empty())
    options.mode = Mode::Range;
  else {
    error =
        "nothing to do: give --shots, --from/--to with --png, --video, --sheet, --bench, --look or --parts";
    return false;
  }

  const bool pictures = options.mode == Mode::Shots || options.mode == Mode::Range;
  // Only Shots can fail here, since Range is chosen by --png being present.
  if (pictures && options.pngDir.empty()) {
    error = "--shots needs --png DIR";
    return false;
  }
  if (!pictures && !options.pngDir.empty()) {
    error = "--png goes with --shots or --from/--to only";
    return false;
  }
  // Tests the flags and not the values, so an explicit "--from 0" is refused too although it
  // equals the default.
  if ((haveFrom || haveTo) && (options.mode == Mode::Shots || options.mode == Mode::Sheet ||
                               options.mode == Mode::Look || options.mode == Mode::Parts)) {
    error = "--from and --to do not go with --shots, --sheet, --look or --parts";
    return false;
  }
  if (!options.jsonPath.empty() && options.mode != Mode::Bench && options.mode != Mode::Parts) {
    error = "--json goes with --bench and --parts only";
    return false;
  }
  // Needs haveTo, because the default toMs of -1 lies below every fromMs. Equal times pass and ask
  // for a single moment.
  if (haveTo && options.toMs < options.fromMs) {
    error = "--to comes before --from";
    return false;
  }
  return true;
}

// One constant string, not to be freed. It holds a bare percent sign, so it must be printed as an
// argument or with fputs, never as the format. Defaults and limits in it are written by hand and
// must follow options.h.
const char* usageText() {
  return "usage: capture [--gl gl1|es2] [--fps N] [--size WxH] [--content DIR] WHAT\n"
         "Runs the demo headless and silent with its clock stepped by exactly 1/N s a frame\n"
         "and writes what it draws. Times are seconds of demo time.\n"
         "WHAT is one of:\n"
         "  --shots T1,T2,... --png DIR  one PNG per time: the first frame drawn at or after it\n"
         "  [--from T0] [--to T1] --png DIR  every frame drawn from T0 to T1\n"
         "  --video FILE.mp4 [--from T0] [--to T1]  H.264 and AAC with the music (needs ffmpeg)\n"
         "  --sheet FILE.png               three frames of each segment in one labelled picture\n"
         "  --bench [--json FILE] [--from T0] [--to T1]  frame times per segment, against a\n"
         "                                 floor frame; the report goes to FILE (default\n"
         "                                 bench.json beside the build's bin folder)\n"
         "  --look                         luma, contrast and colourfulness at 25, 50 and 75 %\n"
         "                                 of each segment, and each segment's darkest frame\n"
         "  --parts [--json FILE]          each part's first moment and the show's length, ms\n"
         "                                 at the frame step, as JSON (no frame is drawn), on\n"
         "                                 standard output or into FILE\n"
         "Options:\n"
         "  --fps N        frames per second of demo time, 1 to 1000 (default 60)\n"
         "  --size WxH     frame size in pixels (default 800x600); the picture stays 4:3,\n"
         "                 centred, with black bars on wider or taller frames\n"
         "  --content DIR  folder with texture.dat and data/ (default: this program's folder)\n"
         "  --gl KIND      gl1: draw with the system's OpenGL 1.x (default); es2: with the\n"
         "                 program's own layer over OpenGL ES 2.0 shaders; both (--bench\n"
         "                 only): the bench with each, one after the other, and the two compared\n"
         "  --help         this text\n"
         "  --version      the version\n"
         "Exit codes: 0 done, 1 failed (said why), 2 bad arguments.\n";
}

}  // namespace capture
