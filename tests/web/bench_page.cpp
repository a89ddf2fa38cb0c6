// bench_page.cpp - the bench page's module: capture's frame-time bench
// (tools/capture/bench.h, the same code `capture --bench` runs) in the
// browser, drawing through the web platform (the page's canvas, WebGL 1, the
// ES 2.0 layer) with the content packed as the show's page packs it.
//
// The arguments are capture's, from the page (Module.arguments): --bench and
// what goes with it (--from, --to, --fps, --size; --gl es2, the only kind the
// web build draws with). The content folder is the module's root and the
// report /bench.json in the module's memory, so neither may be given. The
// report's JSON goes to Module.talvBenchReport(json) and the segments' first
// drawing times (ms, the timeline's plan at the run's step) to
// Module.talvSegmentStartMs before the exit. Exit codes are capture's: 0
// done, 1 the run or the report failed, 2 bad arguments (said why on
// standard error, which the page's console shows).
// The bench's swap is the platform's: a wait for the browser's next
// animation frame. The bench page (fixtures/bench_page.html) decides what
// that wait is: at once, to time the frames as the desktop's offscreen bench
// does, or the display's pace.
// A TEST PROGRAM: never shipped with the show's page.
// Depends on capture's bench and options, playback's plan, the platform and
// the compiler's runtime (EM_ASM).
#include "bench.h"
#include "options.h"
#include "platform/platform.h"
#include "playback/timeline_plan.h"

#include <emscripten.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;
constexpr const char* ReportPath = "/bench.json";  // in the module's memory

bool readWhole(const char* path, std::string& text) {
  std::FILE* in = std::fopen(path, "rb");
  if (!in) return false;
  char block[4096];
  size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, in)) > 0) text.append(block, got);
  const bool read = !std::ferror(in);
  std::fclose(in);
  return read;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  capture::Options options;
  std::string error;
  if (!capture::parseOptions(args, options, error)) {
    std::fprintf(stderr, "bench page: %s\n", error.c_str());
    return ExitUsage;
  }
  if (options.mode != capture::Mode::Bench) {
    std::fprintf(stderr, "bench page: only --bench runs here\n");
    return ExitUsage;
  }
  // parseOptions' default kind is the system's GL 1.x, which a page has
  // not: no --gl is taken as es2, and any other kind is refused.
  for (size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "--gl" && args[i + 1] != "es2") {
      std::fprintf(stderr, "bench page: a page draws through the ES 2.0 layer only (--gl es2)\n");
      return ExitUsage;
    }
  if (!options.contentDir.empty() || !options.jsonPath.empty()) {
    std::fprintf(stderr, "bench page: --content and --json are the page's own\n");
    return ExitUsage;
  }
  options.gl = fixedgl::Api::Es2;
  options.contentDir = "/";
  options.jsonPath = ReportPath;

  const playback::TimelinePlan plan = playback::planTimeline(options.fps);
  EM_ASM({ Module['talvSegmentStartMs'] = []; });
  for (int k = 0; k < driver::SegmentCount; ++k)
    EM_ASM({ Module['talvSegmentStartMs'].push($0); }, double(plan.segmentStartMs[k]));

  const int failed = capture::runBench(options);
  if (failed) return failed;
  std::string json;
  if (!readWhole(ReportPath, json)) {
    std::fprintf(stderr, "bench page: cannot read back %s\n", ReportPath);
    return ExitFailed;
  }
  EM_ASM(
      {
        if (typeof Module['talvBenchReport'] === 'function') Module['talvBenchReport'](UTF8ToString($0));
      },
      json.c_str());
  return 0;
}
