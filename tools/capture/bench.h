// bench.h - the frame-time benchmark: the timeline at the fixed frame step,
// offscreen, every frame finished with glFinish and timed from the end of
// the previous one (CPU and GPU work, wall time), summed up per segment
// against a floor frame (colour clear and swap only) measured in the same
// run, with the start-up split into content loading and texture building,
// the peak memory, and a breakdown of each segment's frame by the pieces it
// draws (draw_profile.h).
//
// The table goes to standard output, the same figures as JSON to a file.
// Timings are what this machine gives: nothing here judges them.
// Not here: the demo run (frame_run.h).
// Depends on frame_run.h and GL.
#pragma once

#include "draw_profile.h"
#include "driver/runner.h"
#include "frame_run.h"
#include "options.h"

#include <cstdint>
#include <string>
#include <vector>

namespace capture {

constexpr int FloorFrames = 300;  // floor frames measured before the timeline

// A 60 Hz display shows a new picture every 16.7 ms: a frame that takes
// longer misses its refresh.
constexpr double FrameBudgetMs = 1000.0 / 60.0;

struct FrameStats {
  int64_t frames = 0;      // frames measured
  double medianMs = 0.0;   // median frame time
  double p95Ms = 0.0;      // 95th percentile (nearest rank)
  double p99Ms = 0.0;      // 99th percentile (nearest rank)
  double maxMs = 0.0;      // slowest frame
  int64_t overBudget = 0;  // frames slower than FrameBudgetMs
  double fps = 0.0;        // 1000 / median
};

// A frame of the show and the time it took, to find where a segment's slow
// frames fall.
struct SlowFrame {
  double atS = 0.0;  // show time the frame drew, seconds
  double ms = 0.0;   // frame time
};
constexpr int SlowestListed = 5;  // slow frames named per segment

// The SlowestListed slowest frames, slowest first (the earlier of equals first).
std::vector<SlowFrame> slowestOf(std::vector<SlowFrame> frames);

// Median (the mean of the two middle values for an even count), the
// nearest-rank 95th and 99th percentiles, the slowest time and the count
// over the budget; all zero for none.
FrameStats statsOf(std::vector<double> timesMs);

// What the layer handed ES 2.0 per frame of a segment, on average (the
// frames' own drawing, not the breakdown's replays); zero for fixed function.
struct SentPerFrame {
  double draws = 0.0;  // draw calls
  double bytes = 0.0;  // vertices, uniforms, constant attributes, images
};

struct BenchReport {
  fixedgl::Api gl = fixedgl::Api::Gl1;                   // what drew the frames
  int fps = 60;                                          // frame step of the run
  StartUpTimes startUp;                                  // ms
  double peakMemoryMiB = 0.0;                            // peak resident set
  FrameStats floor;                                      // clear and swap only
  FrameStats segments[driver::SegmentCount];             // frames of each segment
  std::vector<SlowFrame> slowest[driver::SegmentCount];  // when each segment is slowest
  SegmentProfile draws[driver::SegmentCount];            // where each segment's time goes
  SentPerFrame sent[driver::SegmentCount];               // what the layer sent
};

// The report as a table (standard output) and as JSON.
std::string benchTable(const BenchReport& report);
std::string benchJson(const BenchReport& report);

// The layer against fixed function, one run of each in the same process:
// each segment's median and 99th percentile side by side with their
// ratios, and whether each keeps within LayerRatioLimit of fixed
// function's and its 99th percentile within LayerP99LimitMs.
constexpr double LayerRatioLimit = 1.2;
constexpr int BothRounds = 3;  // rounds of the two kinds taking turns, pooled
constexpr double LayerP99LimitMs = 12.0;
std::string comparisonTable(const BenchReport& fixedFunction, const BenchReport& layer);
// {"gl1": report, "es2": report, "comparison": [per segment]}.
std::string comparisonJson(const BenchReport& fixedFunction, const BenchReport& layer);

// Runs the benchmark and writes options.jsonPath. With options.bothGl the
// two kinds take turns segment by segment, BothRounds times over, and the
// report holds both and their comparison. Exit code 0 or 1.
int runBench(const Options& options);

}  // namespace capture
