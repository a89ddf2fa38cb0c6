// look.cpp - measureLook, meanLuma, lookTimes, lookTable, meetsTargets, runLook.
#include "look.h"

#include "frame_run.h"
#include "progress.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace capture {

namespace {

double lumaOf(const uint8_t* p) { return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]; }

// What onLookFrame keeps between frames, reached through FrameRun's context pointer. runLook fills
// `wanted` and sets `progress` before the run, because the callback uses both unchecked. `next`
// only moves forward, and `progress` is borrowed from runLook's stack.
struct LookJob {
  std::vector<int64_t> wanted;  // lookTimes, ascending
  size_t next = 0;              // first wanted time not yet taken
  LookReport report;
  ProgressBar* progress = nullptr;
};

// Called before each swap, while the picture can still be read back. It grabs a frame only when a
// look time or the scan needs it, and one grab serves both. It returns true on every path, so the
// scan covers the show to its end.
bool onLookFrame(const FrameInfo& frame, void* context) {
  LookJob& job = *static_cast<LookJob*>(context);
  // Segments are numbered from 1 and index the report's array, so a number outside the range is
  // dropped before it is used.
  if (frame.segment < 1 || frame.segment > driver::SegmentCount) return true;
  SegmentLook& segment = job.report.segments[frame.segment - 1];
  // A look time is answered by the first frame drawn at or after it, since times rarely fall
  // exactly on a frame step.
  const bool wanted = job.next < job.wanted.size() && frame.drawMs >= job.wanted[job.next];
  const bool scanned = frame.index % ScanStride == 0;
  if (wanted || scanned) {
    const Picture picture = grabFrame();
    const double luma = meanLuma(picture);
    // The strict comparison keeps the earliest of several equally dark frames.
    if (scanned && luma < segment.darkestLuma) {
      segment.darkestLuma = luma;
      segment.darkestMs = frame.drawMs;
    }
    // One frame may answer several wanted times (only with a coarse step).
    while (job.next < job.wanted.size() && frame.drawMs >= job.wanted[job.next]) {
      // The slot follows from the position in `wanted`, not from frame.segment: entry 7 gives k =
      // 2 and i = 1, the 50 % frame of the third segment. This relies on lookTimes listing the
      // times segment by segment.
      const size_t k = job.next / LookFramesPerSegment, i = job.next % LookFramesPerSegment;
      job.report.segments[k].frames[i] = measureLook(picture);
      job.report.segments[k].framesMs[i] = frame.drawMs;
      job.next += 1;
    }
  }
  job.progress->update(frame.index + 1);
  return true;
}

// Rounds to whole numbers for display only. An average of 24.6 prints as 25 and still counts as
// missing a target of 25, because the targets are compared with the unrounded figures.
std::string figures(const LookFigures& f) {
  char text[64];
  std::snprintf(text, sizeof text, "%3.0f / %3.0f / %3.0f", f.luma, f.contrast, f.colourfulness);
  return text;
}

}  // namespace

// Negative sides count as 0, and a buffer that does not hold exactly three bytes a pixel gives 0,
// so the loop's steps of three cannot run past the end.
double meanLuma(const Picture& picture) {
  const size_t pixels =
      size_t(picture.width > 0 ? picture.width : 0) * size_t(picture.height > 0 ? picture.height : 0);
  if (pixels == 0 || picture.rgb.size() != pixels * 3) return 0.0;
  double sum = 0.0;
  for (size_t i = 0; i < picture.rgb.size(); i += 3) sum += lumaOf(&picture.rgb[i]);
  return sum / double(pixels);
}

// One pass gathers sums and sums of squares, from which each variance follows as the mean of the
// squares minus the square of the mean. A picture half black and half white gives luma 127.5,
// contrast 127.5 and colourfulness 0, since both opponent channels are 0 for greys.
LookFigures measureLook(const Picture& picture) {
  LookFigures look;
  const size_t pixels =
      size_t(picture.width > 0 ? picture.width : 0) * size_t(picture.height > 0 ? picture.height : 0);
  if (pixels == 0 || picture.rgb.size() != pixels * 3) return look;
  double y = 0, yy = 0, rg = 0, rgrg = 0, yb = 0, ybyb = 0;
  for (size_t i = 0; i < picture.rgb.size(); i += 3) {
    const uint8_t* p = &picture.rgb[i];
    const double l = lumaOf(p);
    const double a = double(p[0]) - double(p[1]);
    // Positive towards yellow and negative towards blue: (255, 255, 0) gives 255 and (0, 0, 255)
    // gives -255.
    const double b = 0.5 * (double(p[0]) + double(p[1])) - double(p[2]);
    y += l;
    yy += l * l;
    rg += a;
    rgrg += a * a;
    yb += b;
    ybyb += b * b;
  }
  const double n = double(pixels);
  const auto variance = [n](double sum, double squares) {
    const double mean = sum / n;
    return std::max(0.0, squares / n - mean * mean);  // rounding can dip below 0
  };
  look.luma = y / n;
  look.contrast = std::sqrt(variance(y, yy));
  const double meanRg = rg / n, meanYb = yb / n;
  look.colourfulness =
      std::sqrt(variance(rg, rgrg) + variance(yb, ybyb)) + 0.3 * std::sqrt(meanRg * meanRg + meanYb * meanYb);
  return look;
}

// Each segment ends where the next begins, and the last one at the plan's end. A segment from
// 10000 to 30000 ms gives 15000, 20000 and 25000. The order, segment by segment and ascending, is
// what onLookFrame's slot arithmetic and its single forward index depend on.
std::vector<int64_t> lookTimes(const playback::TimelinePlan& plan) {
  std::vector<int64_t> times;
  for (int k = 0; k < driver::SegmentCount; ++k) {
    const int64_t begin = plan.segmentStartMs[k];
    const int64_t end = k + 1 < driver::SegmentCount ? plan.segmentStartMs[k + 1] : plan.endMs;
    for (const int quarters : {1, 2, 3}) times.push_back(begin + (end - begin) * quarters / 4);
  }
  return times;
}

// A figure equal to its target passes. lookTable makes the same four comparisons to name what is
// missed, so a change to one belongs in the other too.
bool meetsTargets(const LookReport& report) {
  for (const SegmentLook& s : report.segments) {
    if (s.average.luma < TargetLuma || s.average.contrast < TargetContrast ||
        s.average.colourfulness < TargetColourfulness || s.darkestLuma < DarkFrameLuma)
      return false;
  }
  return true;
}

std::string lookTable(const LookReport& report) {
  std::string table =
      "luma / contrast / colourfulness M at 25, 50 and 75 % of each segment\n"
      "segment  25 %             50 %             75 %             average          darkest\n";
  // Each entry starts with a space and ends with a semicolon, so they can be appended straight
  // after "missed:".
  std::string missed;
  char line[256];
  for (int k = 0; k < driver::SegmentCount; ++k) {
    const SegmentLook& s = report.segments[k];
    // The darkest frame's time is cut, not rounded, to tenths of a second: 12345 ms prints as
    // 12.3.
    std::snprintf(line, sizeof line, "%-8d %-16s %-16s %-16s %-16s %3.0f at %" PRId64 ".%01" PRId64 " s\n",
                  k + 1, figures(s.frames[0]).c_str(), figures(s.frames[1]).c_str(),
                  figures(s.frames[2]).c_str(), figures(s.average).c_str(), s.darkestLuma, s.darkestMs / 1000,
                  (s.darkestMs % 1000) / 100);
    table += line;
    const std::string name = "segment " + std::to_string(k + 1);
    if (s.average.luma < TargetLuma) missed += " " + name + " luma;";
    if (s.average.contrast < TargetContrast) missed += " " + name + " contrast;";
    if (s.average.colourfulness < TargetColourfulness) missed += " " + name + " colourfulness;";
    if (s.darkestLuma < DarkFrameLuma) missed += " " + name + " dark frame;";
  }
  std::snprintf(line, sizeof line,
                "targets: average luma >= %.0f, contrast >= %.0f, M >= %.0f; no scanned frame "
                "below luma %.0f\n",
                TargetLuma, TargetContrast, TargetColourfulness, DarkFrameLuma);
  table += line;
  table += missed.empty() ? "all targets met\n" : "missed:" + missed + "\n";
  return table;
}

// Plans the timeline first, because the look times and the progress total come from it, then plays
// the show and averages afterwards. wantedFromMs stays null, so no frame runs hidden and the scan
// finds a picture in every frame it takes.
int runLook(const Options& options) {
  LookJob job;
  const playback::TimelinePlan plan = playback::planTimeline(options.fps);
  job.wanted = lookTimes(plan);
  ProgressBar progress("look", plan.framesShown);
  job.progress = &progress;
  FrameRun run;
  run.fps = options.fps;
  run.contentDir = options.contentDir;
  run.context = &job;
  run.onFrame = onLookFrame;
  RunRecord record;
  if (const int failed = runDemo(run, record)) return failed;
  progress.finish(record.framesShown);
  // Slots that were never reached still hold zeros, which would pull the averages down, so a short
  // run fails instead of printing a table.
  if (job.next < job.wanted.size()) {
    std::fprintf(stderr, "capture: the demo ended before all of its look frames were drawn\n");
    return 1;
  }
  for (SegmentLook& s : job.report.segments) {
    for (const LookFigures& f : s.frames) {
      // The averages start at zero and take a third of each frame's figure, so this loop may run
      // only once per report.
      s.average.luma += f.luma / LookFramesPerSegment;
      s.average.contrast += f.contrast / LookFramesPerSegment;
      s.average.colourfulness += f.colourfulness / LookFramesPerSegment;
    }
  }
  std::fputs(lookTable(job.report).c_str(), stdout);
  return 0;
}

}  // namespace capture
