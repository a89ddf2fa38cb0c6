// options.h - the capture tool's command line: what to make and how.
//
//   capture [--gl gl1|es2] [--fps N] [--size WxH] [--content DIR] (--shots T1,T2,... --png DIR
//           | [--from T0] [--to T1] --png DIR | --video FILE.mp4 [--from T0] [--to T1]
//           | --sheet FILE.png | --bench [--json FILE] [--from T0] [--to T1] | --look | --parts)
//   --gl gl1|es2 for every mode; --gl both with --bench only
//
// Times are seconds of demo time, kept to the millisecond, read by the
// tools' one rule (common/time_argument.h). Parsing checks
// every value and combination and says what is wrong; it touches no file.
// Not here: making paths absolute or running anything (main.cpp).
#pragma once

#include "driver/segments.h"
#include "fixedgl/calls.h"

#include <cstdint>
#include <string>
#include <vector>

namespace capture {

constexpr int DefaultFps = 60;
constexpr int MaxFps = 1000;  // one frame per millisecond of the timer at most
// The last segment's end mark (tenths) in ms: no frame is drawn after it.
constexpr int64_t MaxTimeMs = int64_t(driver::Segments[driver::SegmentCount - 1].endMark) * 100;
constexpr int DefaultWidth = 800;  // the window's size
constexpr int DefaultHeight = 600;
constexpr int MaxFrameSide = 16384;  // pixels a side; the GL in use is asked for its own limit

enum class Mode { Help, Shots, Range, Video, Sheet, Bench, Look, Parts };

struct Options {
  Mode mode = Mode::Help;
  int fps = DefaultFps;          // frames per second of demo time, 1 .. MaxFps
  std::vector<int64_t> shotsMs;  // Shots: requested times, ms, ascending, no repeats
  int64_t fromMs = 0;            // Range, Video, Bench: first drawing time wanted, ms
  int64_t toMs = -1;             // last drawing time wanted, ms; -1: to the end of the demo
  std::string pngDir;            // Shots, Range: folder for the PNG files
  std::string videoPath;         // Video: the MP4 to write
  std::string sheetPath;         // Sheet: the PNG to write
  std::string jsonPath;          // Bench: the report to write ("" for the default)
  std::string contentDir;        // folder holding texture.dat and data/ ("" for the default)
  int width = DefaultWidth;      // frame size in pixels, 1 .. MaxFrameSide (GL may allow less)
  int height = DefaultHeight;
  fixedgl::Api gl = fixedgl::Api::Gl1;  // the system's GL 1.x, or the layer over ES 2.0
  bool bothGl = false;                  // Bench: each kind in turn, and the two compared
};

// Fills `options` from the arguments (argv[0] excluded). False with a one-line
// reason in `error` when an argument is unknown, a value is malformed or out
// of range, or the combination asks for nothing or for two things.
bool parseOptions(const std::vector<std::string>& args, Options& options, std::string& error);

// A time in seconds ("12.5") as whole milliseconds from 0 to MaxTimeMs, by
// the tools' one rule (common/time_argument.h).
bool parseSeconds(const std::string& text, int64_t& ms);

// The usage text for --help and after errors.
const char* usageText();

}  // namespace capture
