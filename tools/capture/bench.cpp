// bench.cpp - statsOf, slowestOf, benchTable, benchJson, runBench.
#include "bench.h"

#include "display/window.h"
#include "platform/platform.h"
#include "progress.h"
#include "playback/timeline_plan.h"

#include "fixedgl/gl.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>

namespace capture {

namespace {

using Clock = std::chrono::steady_clock;

struct BenchJob {
  const Options* options = nullptr;
  std::vector<double> floorMs;
  std::vector<SlowFrame> segmentFrames[driver::SegmentCount];
  SegmentProfile draws[driver::SegmentCount];
  // The layer's counts summed over each segment's measured frames, and as
  // they stood after the last frame's bookkeeping.
  fixedgl::LayerCounts sentSum[driver::SegmentCount];
  fixedgl::LayerCounts counted;
  Clock::time_point lastEnd;
  ProgressBar* progress = nullptr;
};

double msBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

void measureFloor(void* context) {
  BenchJob& job = *static_cast<BenchJob*>(context);
  Clock::time_point last = Clock::now();
  for (int i = 0; i < FloorFrames; ++i) {
    glClear(GL_COLOR_BUFFER_BIT);
    platform::swapBuffers(display::DisplayWindow.deviceContext);
    glFinish();
    const Clock::time_point now = Clock::now();
    job.floorMs.push_back(msBetween(last, now));
    last = now;
  }
  job.counted = fixedgl::layerCounts();  // the textures built at start are no frame's
  job.lastEnd = Clock::now();
}

bool onBenchFrame(const FrameInfo& frame, void* context) {
  BenchJob& job = *static_cast<BenchJob*>(context);
  glFinish();
  const Clock::time_point now = Clock::now();
  const Options& options = *job.options;
  if (frame.drawMs >= options.fromMs && (options.toMs < 0 || frame.drawMs <= options.toMs) &&
      frame.segment >= 1 && frame.segment <= driver::SegmentCount) {
    std::vector<SlowFrame>& frames = job.segmentFrames[frame.segment - 1];
    frames.push_back({double(frame.drawMs) / 1000.0, msBetween(job.lastEnd, now)});
    const fixedgl::LayerCounts counts = fixedgl::layerCounts();
    fixedgl::LayerCounts& sum = job.sentSum[frame.segment - 1];
    sum.draws += counts.draws - job.counted.draws;
    sum.bytesSent += counts.bytesSent - job.counted.bytesSent;
    // Mid-stride, so a segment's first frames (its fade card) are not sampled.
    if (frames.size() % ProfileStride == ProfileStride / 2)
      profileFrame(frame.segment, job.draws[frame.segment - 1]);
  }
  job.progress->update(frame.index + 1);
  job.counted = fixedgl::layerCounts();  // the breakdown's replays are no frame's
  job.lastEnd = Clock::now();            // the bookkeeping above is no frame's time
  return options.toMs < 0 || frame.nextDrawMs <= options.toMs;
}

double ratio(double part, double whole) { return whole > 0.0 ? part / whole : 0.0; }

std::string statsJson(const FrameStats& stats, double floorMedian) {
  char text[256];
  std::snprintf(text, sizeof text,
                "{\"frames\": %" PRId64
                ", \"median_ms\": %.3f, \"p95_ms\": %.3f, "
                "\"p99_ms\": %.3f, \"max_ms\": %.3f, \"over_budget\": %" PRId64
                ", "
                "\"fps\": %.1f, \"median_to_floor\": %.2f}",
                stats.frames, stats.medianMs, stats.p95Ms, stats.p99Ms, stats.maxMs, stats.overBudget,
                stats.fps, ratio(stats.medianMs, floorMedian));
  return text;
}

}  // namespace

FrameStats statsOf(std::vector<double> timesMs) {
  FrameStats stats;
  if (timesMs.empty()) return stats;
  std::sort(timesMs.begin(), timesMs.end());
  const size_t n = timesMs.size();
  stats.frames = int64_t(n);
  stats.medianMs = n % 2 ? timesMs[n / 2] : (timesMs[n / 2 - 1] + timesMs[n / 2]) / 2.0;
  const auto percentile = [&](size_t p) {
    const size_t rank = (p * n + 99) / 100;  // ceil(p n / 100), at least 1
    return timesMs[std::max<size_t>(rank, 1) - 1];
  };
  stats.p95Ms = percentile(95);
  stats.p99Ms = percentile(99);
  stats.maxMs = timesMs.back();
  stats.overBudget = int64_t(timesMs.end() - std::upper_bound(timesMs.begin(), timesMs.end(), FrameBudgetMs));
  stats.fps = stats.medianMs > 0.0 ? 1000.0 / stats.medianMs : 0.0;
  return stats;
}

std::vector<SlowFrame> slowestOf(std::vector<SlowFrame> frames) {
  const size_t kept = std::min(frames.size(), size_t(SlowestListed));
  std::partial_sort(
      frames.begin(), frames.begin() + std::ptrdiff_t(kept), frames.end(),
      [](const SlowFrame& a, const SlowFrame& b) { return a.ms != b.ms ? a.ms > b.ms : a.atS < b.atS; });
  frames.resize(kept);
  return frames;
}

std::string benchTable(const BenchReport& report) {
  std::string table;
  char line[160];
  std::snprintf(
      line, sizeof line, "frame times at a %d fps step, each frame finished with glFinish (%s)\n", report.fps,
      report.gl == fixedgl::Api::Es2 ? "the layer over OpenGL ES 2.0" : "OpenGL 1.x fixed function");
  table += line;
  table +=
      "            frames  median ms  p95 ms     fps  x floor  p99 ms  max ms  over 16.7  draws/frame  "
      "bytes/frame\n";
  auto row = [&](const char* name, const FrameStats& s, const SentPerFrame* sent) {
    std::snprintf(line, sizeof line,
                  "%-10s %7" PRId64 " %10.2f %7.2f %7.1f %8.1f %7.2f %7.2f %10" PRId64, name, s.frames,
                  s.medianMs, s.p95Ms, s.fps, ratio(s.medianMs, report.floor.medianMs), s.p99Ms, s.maxMs,
                  s.overBudget);
    table += line;
    if (sent && report.gl == fixedgl::Api::Es2) {
      std::snprintf(line, sizeof line, " %12.1f %12.0f", sent->draws, sent->bytes);
      table += line;
    }
    table += "\n";
  };
  row("floor", report.floor, nullptr);
  for (int k = 0; k < driver::SegmentCount; ++k) {
    char name[24];  // "segment " and any int
    std::snprintf(name, sizeof name, "segment %d", k + 1);
    row(name, report.segments[k], &report.sent[k]);
  }
  table += "slowest frames (show time: ms)\n";
  for (int k = 0; k < driver::SegmentCount; ++k) {
    if (report.slowest[k].empty()) continue;
    std::snprintf(line, sizeof line, "segment %d ", k + 1);
    table += line;
    for (const SlowFrame& slow : report.slowest[k]) {
      std::snprintf(line, sizeof line, "  %.2f s: %.1f", slow.atS, slow.ms);
      table += line;
    }
    table += "\n";
  }
  std::snprintf(line, sizeof line,
                "start-up: content loading %.0f ms, texture building %.0f ms\npeak memory: %.1f MiB\n",
                report.startUp.contentMs, report.startUp.texturesMs, report.peakMemoryMiB);
  table += line;
  table += profileTable(report.draws);
  return table;
}

std::string benchJson(const BenchReport& report) {
  char text[256];
  std::string json = "{\n";
  std::snprintf(text, sizeof text, "  \"gl\": \"%s\",\n  \"fps_step\": %d,\n", fixedgl::apiName(report.gl),
                report.fps);
  json += text;
  std::snprintf(text, sizeof text,
                "  \"startup_ms\": {\"content_loading\": %.1f, \"texture_building\": %.1f},\n",
                report.startUp.contentMs, report.startUp.texturesMs);
  json += text;
  std::snprintf(text, sizeof text, "  \"peak_memory_mib\": %.1f,\n", report.peakMemoryMiB);
  json += text;
  json += "  \"floor\": " + statsJson(report.floor, report.floor.medianMs) + ",\n";
  json += "  \"segments\": [\n";
  for (int k = 0; k < driver::SegmentCount; ++k) {
    std::snprintf(text, sizeof text, "    {\"segment\": %d, ", k + 1);
    std::string entry = statsJson(report.segments[k], report.floor.medianMs);
    json += text;
    entry.pop_back();  // the segment number leads the entry's fields, the slow frames end them
    json += entry.substr(1);
    std::snprintf(text, sizeof text, ", \"sent\": {\"draws_per_frame\": %.2f, \"bytes_per_frame\": %.1f}",
                  report.sent[k].draws, report.sent[k].bytes);
    json += text;
    json += ", \"slowest\": [";
    for (const SlowFrame& slow : report.slowest[k]) {
      std::snprintf(text, sizeof text, "%s{\"at_s\": %.3f, \"ms\": %.3f}",
                    &slow == report.slowest[k].data() ? "" : ", ", slow.atS, slow.ms);
      json += text;
    }
    json += "]}";
    json += k + 1 < driver::SegmentCount ? ",\n" : "\n";
  }
  json += "  ],\n  \"draws\": " + profileJson(report.draws) + "\n}\n";
  return json;
}

namespace {

// One bench run of the kind options.gl, its frames kept in job; false
// when the demo did not start (exit code in failed).
bool benchOnce(const Options& options, BenchJob& job, RunRecord& record, int& failed) {
  job.options = &options;
  const playback::TimelinePlan plan = playback::planTimeline(options.fps);
  ProgressBar progress("bench", options.toMs < 0 ? plan.framesShown : options.toMs * options.fps / 1000 + 1);
  job.progress = &progress;
  FrameRun run = frameRunOf(options, &job);
  run.timedStartUp = true;
  run.beforeTimeline = measureFloor;
  run.onFrame = onBenchFrame;
  // Frames before the range run hidden (a seek), the last few in full.
  run.wantedFromMs = [](void* context) { return static_cast<BenchJob*>(context)->options->fromMs; };
  if ((failed = runDemo(run, record)) != 0) return false;
  progress.finish(record.framesShown);
  job.progress = nullptr;
  return true;
}

BenchReport reportOf(const BenchJob& job, const RunRecord& record, const Options& options) {
  BenchReport report;
  report.gl = options.gl;
  report.fps = options.fps;
  report.startUp = record.startUp;
  report.floor = statsOf(job.floorMs);
  for (int k = 0; k < driver::SegmentCount; ++k) {
    std::vector<double> times;
    for (const SlowFrame& frame : job.segmentFrames[k]) times.push_back(frame.ms);
    report.segments[k] = statsOf(std::move(times));
    report.slowest[k] = slowestOf(job.segmentFrames[k]);
    report.draws[k] = job.draws[k];
    const double frames = double(job.segmentFrames[k].size());
    if (frames > 0)
      report.sent[k] = {double(job.sentSum[k].draws) / frames, double(job.sentSum[k].bytesSent) / frames};
  }
  report.peakMemoryMiB = platform::peakMemoryMiB();
  return report;
}

}  // namespace

namespace {

int writeReport(const Options& options, const std::string& json) {
  std::FILE* out = platform::openForWriting(options.jsonPath.c_str());
  const bool written = out && std::fwrite(json.data(), 1, json.size(), out) == json.size();
  const bool closed = out && std::fclose(out) == 0;
  if (!written || !closed) {
    std::fprintf(stderr, "capture: cannot write %s\n", options.jsonPath.c_str());
    return 1;
  }
  std::printf("report: %s\n", options.jsonPath.c_str());
  return 0;
}

}  // namespace

std::string comparisonTable(const BenchReport& fixedFunction, const BenchReport& layer) {
  std::string table =
      "the layer over ES 2.0 against OpenGL 1.x fixed function (ms; within: medians and 99th percentiles\n"
      "within 1.2 x fixed function's, the layer's 99th percentile within 12 ms)\n"
      "            gl1 median  es2 median  ratio   gl1 p99   es2 p99  ratio  within\n";
  char line[160];
  for (int k = 0; k < driver::SegmentCount; ++k) {
    const FrameStats& a = fixedFunction.segments[k];
    const FrameStats& b = layer.segments[k];
    const double median = ratio(b.medianMs, a.medianMs), p99 = ratio(b.p99Ms, a.p99Ms);
    const bool within = median <= LayerRatioLimit && p99 <= LayerRatioLimit && b.p99Ms <= LayerP99LimitMs;
    std::snprintf(line, sizeof line, "segment %d %12.2f %11.2f %6.2f %9.2f %9.2f %6.2f  %s\n", k + 1,
                  a.medianMs, b.medianMs, median, a.p99Ms, b.p99Ms, p99, within ? "yes" : "no");
    table += line;
  }
  return table;
}

std::string comparisonJson(const BenchReport& fixedFunction, const BenchReport& layer) {
  std::string json = "{\n\"gl1\": " + benchJson(fixedFunction) + ",\n\"es2\": " + benchJson(layer) +
                     ",\n\"comparison\": [\n";
  char text[200];
  for (int k = 0; k < driver::SegmentCount; ++k) {
    const FrameStats& a = fixedFunction.segments[k];
    const FrameStats& b = layer.segments[k];
    std::snprintf(
        text, sizeof text,
        "  {\"segment\": %d, \"median_ratio\": %.3f, \"p99_ratio\": %.3f, \"es2_p99_ms\": %.3f}%s\n", k + 1,
        ratio(b.medianMs, a.medianMs), ratio(b.p99Ms, a.p99Ms), b.p99Ms,
        k + 1 < driver::SegmentCount ? "," : "");
    json += text;
  }
  return json + "]\n}\n";
}

int runBench(const Options& options) {
  if (!options.bothGl) {
    BenchJob job;
    RunRecord record;
    int failed = 0;
    if (!benchOnce(options, job, record, failed)) return failed;
    const BenchReport report = reportOf(job, record, options);
    std::fputs(benchTable(report).c_str(), stdout);
    return writeReport(options, benchJson(report));
  }
  // Both kinds segment by segment, taking turns (which goes first
  // alternates), over BothRounds rounds whose frames are pooled, so that a
  // machine whose load drifts over the minutes of a run weighs on both
  // alike. Each turn is a run of that segment alone, the frames before it
  // run hidden; the floor and start-up come from each kind's first run.
  BenchJob pooled[2];
  RunRecord firstRecord[2];
  bool started[2] = {false, false};
  const playback::TimelinePlan plan = playback::planTimeline(options.fps);
  for (int round = 0; round < BothRounds; ++round)
    for (int k = 0; k < driver::SegmentCount; ++k) {
      const int64_t start = plan.segmentStartMs[k];
      const int64_t end = k + 1 < driver::SegmentCount ? plan.segmentStartMs[k + 1] - 1 : plan.endMs;
      if ((options.toMs >= 0 && start > options.toMs) || end < options.fromMs) continue;
      for (int turn = 0; turn < 2; ++turn) {
        const int kind = (turn + k + round) % 2;  // 0: GL 1.x, 1: the layer
        Options one = options;
        one.bothGl = false;
        one.gl = kind == 0 ? fixedgl::Api::Gl1 : fixedgl::Api::Es2;
        one.fromMs = std::max(start, options.fromMs);
        one.toMs = options.toMs >= 0 ? std::min(end, options.toMs) : end;
        BenchJob job;
        RunRecord record;
        int failed = 0;
        if (!benchOnce(one, job, record, failed)) return failed;
        BenchJob& all = pooled[kind];
        if (!started[kind]) {
          all.floorMs = job.floorMs;
          firstRecord[kind] = record;
          started[kind] = true;
        }
        std::vector<SlowFrame>& frames = all.segmentFrames[k];
        frames.insert(frames.end(), job.segmentFrames[k].begin(), job.segmentFrames[k].end());
        all.sentSum[k].draws += job.sentSum[k].draws;
        all.sentSum[k].bytesSent += job.sentSum[k].bytesSent;
        all.draws[k] = job.draws[k];  // the last round's breakdown
      }
    }
  BenchReport reports[2];
  for (int kind = 0; kind < 2; ++kind) {
    Options one = options;
    one.gl = kind == 0 ? fixedgl::Api::Gl1 : fixedgl::Api::Es2;
    reports[kind] = reportOf(pooled[kind], firstRecord[kind], one);
    std::fputs(benchTable(reports[kind]).c_str(), stdout);
  }
  std::fputs(comparisonTable(reports[0], reports[1]).c_str(), stdout);
  return writeReport(options, comparisonJson(reports[0], reports[1]));
}

}  // namespace capture
