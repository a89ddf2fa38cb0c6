// look.h - how a picture reads at a glance: mean luma, contrast and
// colourfulness, measured on three frames of each segment (at a quarter, a
// half and three quarters of it) plus a scan for dark frames.
//
// Luma is Rec. 601 (0.299 R + 0.587 G + 0.114 B, 0 .. 255), contrast the RMS
// contrast (the luma's standard deviation), colourfulness Hasler and
// Suesstrunk's M from the opponent channels rg = R - G, yb = (R + G) / 2 - B:
// sqrt(var rg + var yb) + 0.3 sqrt(mean rg^2 + mean yb^2). The scan takes
// every ScanStride-th frame of the whole show and keeps each segment's
// darkest one. The figures are reported against targets; nothing here
// changes the show.
// Not here: the demo run (frame_run.h), reading the frame (picture.h).
// Depends on picture.h, timeline_plan.h, options.h.
#pragma once

#include "options.h"
#include "picture.h"
#include "playback/timeline_plan.h"

#include <cstdint>
#include <string>
#include <vector>

namespace capture {

constexpr int LookFramesPerSegment = 3;  // at 25, 50 and 75 % of each segment
constexpr int ScanStride = 6;            // dark-frame scan: every 6th frame (10 a second at 60 fps)

// What the show aims at: each segment's average of its three frames, and
// the darkest scanned frame anywhere.
constexpr double TargetLuma = 25.0;
constexpr double TargetContrast = 25.0;
constexpr double TargetColourfulness = 20.0;
constexpr double DarkFrameLuma = 12.0;

struct LookFigures {
  double luma = 0.0;           // mean luma, 0 .. 255
  double contrast = 0.0;       // luma standard deviation, 0 .. 127.5
  double colourfulness = 0.0;  // Hasler and Suesstrunk's M, 0 .. about 180
};

// The figures of one picture; all zero for an empty one.
LookFigures measureLook(const Picture& picture);

// Mean luma only (the scan's figure); 0 for an empty picture.
double meanLuma(const Picture& picture);

// The wanted times, ms, ascending: LookFramesPerSegment per segment.
std::vector<int64_t> lookTimes(const playback::TimelinePlan& plan);

struct SegmentLook {
  LookFigures frames[LookFramesPerSegment];  // in time order
  int64_t framesMs[LookFramesPerSegment]{};  // their drawing times
  LookFigures average;                       // of the three
  double darkestLuma = 255.0;                // darkest scanned frame
  int64_t darkestMs = 0;                     // its drawing time
};

struct LookReport {
  SegmentLook segments[driver::SegmentCount];
};

// The report as text: one row per segment (the three frames, the average,
// the darkest scanned frame) and a last line saying which targets are missed.
std::string lookTable(const LookReport& report);

// True when every segment meets the targets.
bool meetsTargets(const LookReport& report);

// Runs the whole show and prints the table. Exit code 0 (also when targets
// are missed: this is a measurement) or 1 after a failure.
int runLook(const Options& options);

}  // namespace capture
