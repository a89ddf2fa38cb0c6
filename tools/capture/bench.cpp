// bench.cpp - statsOf, slowestOf, benchTable, benchJson, runBench.
//
// The JSON reports are built as nlohmann-json values, their fields in the
// order written and each figure to the places the table gives it.
#include "bench.h"

#include "display/window.h"
#include "platform/platform.h"
#include "progress.h"
#include "playback/timeline_plan.h"

#include "fixedgl/gl.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace capture {

namespace {

using Clock = std::chrono::steady_clock;

// What one run gathers, or, in runBench's pool, what several runs of one kind add up to. The
// callbacks reach it through their void pointer. It owns its vectors but only borrows options and
// progress, which must live as long as the run that uses them; a pooled job has neither set.
struct BenchJob {
  const Options* options = nullptr;
  std::vector<double> floorMs;
  std::vector<SlowFrame> segmentFrames[driver::SegmentCount];
  SegmentProfile draws[driver::SegmentCount];
  // The layer's counts summed over each segment's measured frames, and as
  // they stood after the last frame's bookkeeping.
  fixedgl::LayerCounts sentSum[driver::SegmentCount];
  // The baseline for the next frame's share: onBenchFrame subtracts these from the present counts,
  // then takes them anew. If they stood at 100 draws and now stand at 140, the frame sent 40.
  fixedgl::LayerCounts counted;
  Clock::time_point lastEnd;
  ProgressBar* progress = nullptr;
};

double msBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// Times FloorFrames frames that do nothing but clear, swap and finish, as the cost no drawn frame
// can be expected to beat. It also sets the baseline, counted and lastEnd, that the first
// onBenchFrame measures from, so it has to run before the timeline does.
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

// Measures from lastEnd to the finished frame, so the order matters: clock first, bookkeeping and
// profiling next, and the new baseline last. The baseline is renewed for frames outside the range
// too; otherwise the first measured frame would be charged with all that ran before it. Returns
// false once the next frame would fall past toMs; a negative toMs sets no end.
bool onBenchFrame(const FrameInfo& frame, void* context) {
  BenchJob& job = *static_cast<BenchJob*>(context);
  // GL may still be working through queued commands when the draw calls return; without this wait
  // the clock would time the queueing, not the drawing.
  glFinish();
  const Clock::time_point now = Clock::now();
  const Options& options = *job.options;
  if (frame.drawMs >= options.fromMs && (options.toMs < 0 || frame.drawMs <= options.toMs) &&
      frame.segment >= 1 && frame.segment <= driver::SegmentCount) {
    // frame.segment counts from 1 and the arrays from 0. The check above also keeps a segment
    // number outside the timeline's from indexing past them.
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

// A whole of zero, as from a segment or floor with no frames, gives 0 instead of an infinity or
// NaN, which JSON cannot hold as a number.
double ratio(double part, double whole) { return whole > 0.0 ? part / whole : 0.0; }

using Json = nlohmann::ordered_json;  // fields in the order written

// A figure as the report gives it: to `decimals` places, as printf rounds.
double places(double value, int decimals) {
  // The figure goes through text and back so that the double is the one nearest the rounded
  // decimal: 16.66667 at 3 places becomes 16.667, and dump writes it with just those digits.
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return std::strtod(text, nullptr);
}

// The floor's median comes in apart from the stats so that any row can be set against it; the
// floor's own row is given its own median and so shows 1 when it was measured.
Json statsObject(const FrameStats& stats, double floorMedian) {
  return Json{
      {"frames", stats.frames},           {"median_ms", places(stats.medianMs, 3)},
      {"p95_ms", places(stats.p95Ms, 3)}, {"p99_ms", places(stats.p99Ms, 3)},
      {"max_ms", places(stats.maxMs, 3)}, {"over_budget", stats.overBudget},
      {"fps", places(stats.fps, 1)},      {"median_to_floor", places(ratio(stats.medianMs, floorMedian), 2)}};
}

// Turns summed times into means: 12 ms over 8 samples is given as 1.5. A part that was never
// sampled shows 0 with its sample count of 0, which tells it from a part that costs nothing.
Json profileArray(const SegmentProfile (&profiles)[driver::SegmentCount]) {
  Json segments = Json::array();
  for (int k = 0; k < driver::SegmentCount; ++k) {
    Json parts = Json::array();
    for (const DrawPart& part : profiles[k].parts)
      parts.push_back({{"name", part.name},
                       {"mean_ms", places(part.samples ? part.totalMs / double(part.samples) : 0.0, 3)},
                       {"samples", part.samples}});
    segments.push_back({{"segment", k + 1}, {"parts", std::move(parts)}});
  }
  return segments;
}

Json benchObject(const BenchReport& report) {
  Json segments = Json::array();
  for (int k = 0; k < driver::SegmentCount; ++k) {
    // The library reads a list of pairs that each start with a string as an object, even with a
    // single pair as here. The segment number goes in first because the fields keep the order they
    // were added in.
    Json entry = {{"segment", k + 1}};
    entry.update(statsObject(report.segments[k], report.floor.medianMs));
    entry["sent"] = {{"draws_per_frame", places(report.sent[k].draws, 2)},
                     {"bytes_per_frame", places(report.sent[k].bytes, 1)}};
    Json slowest = Json::array();
    // The order is the one slowestOf left, slowest first; nothing is sorted again here.
    for (const SlowFrame& slow : report.slowest[k])
      slowest.push_back({{"at_s", places(slow.atS, 3)}, {"ms", places(slow.ms, 3)}});
    entry["slowest"] = std::move(slowest);
    segments.push_back(std::move(entry));
  }
  return Json{{"gl", fixedgl::apiName(report.gl)},
              {"fps_step", report.fps},
              {"startup_ms",
               {{"content_loading", places(report.startUp.contentMs, 1)},
                {"texture_building", places(report.startUp.texturesMs, 1)}}},
              {"peak_memory_mib", places(report.peakMemoryMiB, 1)},
              {"floor", statsObject(report.floor, report.floor.medianMs)},
              {"segments", std::move(segments)},
              {"draws", profileArray(report.draws)}};
}

std::string text(const Json& json) { return json.dump(2) + "\n"; }

}  // namespace

// Takes the times by value because it sorts them, so the caller's order is untouched. No times
// give the default stats, and the code after that return may count on at least one element.
FrameStats statsOf(std::vector<double> timesMs) {
  FrameStats stats;
  if (timesMs.empty()) return stats;
  std::sort(timesMs.begin(), timesMs.end());
  const size_t n = timesMs.size();
  stats.frames = int64_t(n);
  // An even count has no middle element, so the two around the middle are averaged: of 2, 4, 6 and
  // 9 ms the median is 5.
  stats.medianMs = n % 2 ? timesMs[n / 2] : (timesMs[n / 2 - 1] + timesMs[n / 2]) / 2.0;
  // Nearest rank, with no interpolation, so the result is a time that was really measured. For 200
  // frames p95 is rank (19000 + 99) / 100 = 190, index 189. With few frames it is the slowest one:
  // 10 frames give rank 10.
  const auto percentile = [&](size_t p) {
    const size_t rank = (p * n + 99) / 100;  // ceil(p n / 100), at least 1
    return timesMs[std::max<size_t>(rank, 1) - 1];
  };
  stats.p95Ms = percentile(95);
  stats.p99Ms = percentile(99);
  stats.maxMs = timesMs.back();
  // upper_bound finds the first time strictly above the budget, so a frame that takes exactly the
  // budget is not counted as over it. This relies on the sort above.
  stats.overBudget = int64_t(timesMs.end() - std::upper_bound(timesMs.begin(), timesMs.end(), FrameBudgetMs));
  // The rate is that of the median frame, not frames over total time, so a few long frames do not
  // lower it: a 4 ms median gives 250.
  stats.fps = stats.medianMs > 0.0 ? 1000.0 / stats.medianMs : 0.0;
  return stats;
}

// Sorts only as far as the frames that are kept. Equal times are ordered by show time, earlier
// first, so the same measurements always give the same list. Fewer frames than SlowestListed are
// all returned.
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
  // The widths here match the row formats below: 18 characters up to "frames" are the name's 10, a
  // space and the count's 7. Change a heading and its format together. The "16.7" is fixed text
  // and does not follow FrameBudgetMs.
  table +=
      "            frames  median ms  p95 ms     fps  x floor  p99 ms  max ms  over 16.7  draws/frame  "
      "bytes/frame\n";
  // The line break is added last because the two sent columns may still follow on the same line.
  // They stay blank for the floor, which passes no counts, and for fixed function. The buffer is
  // reused, so each piece is appended to the table before the next is formatted.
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
    // A segment outside the measured range has no frames, so it gets no line here, though it keeps
    // its row in the table above.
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

std::string benchJson(const BenchReport& report) { return text(benchObject(report)); }

namespace {

// One bench run of the kind options.gl, its frames kept in job; false
// when the demo did not start (exit code in failed).
bool benchOnce(const Options& options, BenchJob& job, RunRecord& record, int& failed) {
  job.options = &options;
  const playback::TimelinePlan plan = playback::planTimeline(options.fps);
  // The bar counts from the show's first frame, hidden ones included, because a later start is
  // still reached by playing up to it. With toMs 2000 at 60 fps that is 2000 * 60 / 1000 + 1 = 121
  // frames, the one at 0 ms being the extra.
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
  // The bar is a local of this function while the job lives on in the caller, so the pointer must
  // not outlast it.
  job.progress = nullptr;
  return true;
}

// Works on one run's job or on a pooled one alike. The kind and step come from options, not from
// the job, so the caller must pass options whose gl names the kind the frames were drawn with.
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
    // Sums become means per measured frame: 5000 draws over 200 frames are 25 a frame. A segment
    // without frames is left at its defaults, which avoids dividing by zero.
    const double frames = double(job.segmentFrames[k].size());
    if (frames > 0)
      report.sent[k] = {double(job.sentSum[k].draws) / frames, double(job.sentSum[k].bytesSent) / frames};
  }
  // Read when the report is built and not kept in the record, so with both kinds it is read after
  // all the runs of both.
  report.peakMemoryMiB = platform::peakMemoryMiB();
  return report;
}

}  // namespace

namespace {

// Returns 0 or 1, which runBench passes on as its own result. The file is closed even after a
// short write, so the handle is released either way.
int writeReport(const Options& options, const std::string& json) {
  std::FILE* out = platform::openForWriting(options.jsonPath.c_str());
  const bool written = out && std::fwrite(json.data(), 1, json.size(), out) == json.size();
  // Buffered data may only reach the disk at the close, so a full disk can show up here after
  // fwrite reported success.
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
    // Layer over fixed function, so above 1 the layer is the slower: 5 ms against 4 ms is 1.25.
    const double median = ratio(b.medianMs, a.medianMs), p99 = ratio(b.p99Ms, a.p99Ms);
    // All three limits must hold. The last is absolute, so a layer that keeps within the ratio
    // still gets "no" when its own slow frames are too long. The heading spells the limits out as
    // text, so it must be changed along with these constants.
    const bool within = median <= LayerRatioLimit && p99 <= LayerRatioLimit && b.p99Ms <= LayerP99LimitMs;
    std::snprintf(line, sizeof line, "segment %d %12.2f %11.2f %6.2f %9.2f %9.2f %6.2f  %s\n", k + 1,
                  a.medianMs, b.medianMs, median, a.p99Ms, b.p99Ms, p99, within ? "yes" : "no");
    table += line;
  }
  return table;
}

// Holds both full reports beside the ratios. The verdict of the printed table is not written, only
// the figures it is drawn from.
std::string comparisonJson(const BenchReport& fixedFunction, const BenchReport& layer) {
  Json comparison = Json::array();
  for (int k = 0; k < driver::SegmentCount; ++k) {
    const FrameStats& a = fixedFunction.segments[k];
    const FrameStats& b = layer.segments[k];
    comparison.push_back({{"segment", k + 1},
                          {"median_ratio", places(ratio(b.medianMs, a.medianMs), 3)},
                          {"p99_ratio", places(ratio(b.p99Ms, a.p99Ms), 3)},
                          {"es2_p99_ms", places(b.p99Ms, 3)}});
  }
  return text(Json{{"gl1", benchObject(fixedFunction)},
                   {"es2", benchObject(layer)},
                   {"comparison", std::move(comparison)}});
}

// Returns the first failing run's code at once, with no report written; otherwise the result is
// that of writing the file. The tables are printed before the file is written, so they are still
// seen when writing fails.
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
      // Ends one millisecond before the next segment starts, so no moment belongs to two turns:
      // starts at 10000 and 30000 give 10000 to 29999. The last segment runs to the plan's end.
      const int64_t end = k + 1 < driver::SegmentCount ? plan.segmentStartMs[k + 1] - 1 : plan.endMs;
      // Segments wholly outside the asked range are not run at all; those partly inside are
      // trimmed to it below.
      if ((options.toMs >= 0 && start > options.toMs) || end < options.fromMs) continue;
      for (int turn = 0; turn < 2; ++turn) {
        // In round 0 segment index 0 runs kinds 0 then 1 and index 1 runs 1 then 0; round 1 swaps
        // both. Each kind still runs once per segment and round.
        const int kind = (turn + k + round) % 2;  // 0: GL 1.x, 1: the layer
        Options one = options;
        one.bothGl = false;
        one.gl = kind == 0 ? fixedgl::Api::Gl1 : fixedgl::Api::Es2;
        one.fromMs = std::max(start, options.fromMs);
        one.toMs = options.toMs >= 0 ? std::min(end, options.toMs) : end;
        // A fresh job for each turn, since every run measures its own floor and baseline; only
        // what is wanted is then copied to the pool.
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
        // Only segment k is taken over, so a frame the run filed under a neighbouring segment is
        // left out of the pool.
        std::vector<SlowFrame>& frames = all.segmentFrames[k];
        frames.insert(frames.end(), job.segmentFrames[k].begin(), job.segmentFrames[k].end());
        // Sums are pooled, not means, so that reportOf can divide them by the pooled frame count.
        all.sentSum[k].draws += job.sentSum[k].draws;
        all.sentSum[k].bytesSent += job.sentSum[k].bytesSent;
        all.draws[k] = job.draws[k];  // the last round's breakdown
      }
    }
  BenchReport reports[2];
  for (int kind = 0; kind < 2; ++kind) {
    // The caller's gl does not say which kind a pool holds, so it is set here for the report's
    // name and for the table's sent columns.
    Options one = options;
    one.gl = kind == 0 ? fixedgl::Api::Gl1 : fixedgl::Api::Es2;
    reports[kind] = reportOf(pooled[kind], firstRecord[kind], one);
    std::fputs(benchTable(reports[kind]).c_str(), stdout);
  }
  std::fputs(comparisonTable(reports[0], reports[1]).c_str(), stdout);
  return writeReport(options, comparisonJson(reports[0], reports[1]));
}

}  // namespace capture
