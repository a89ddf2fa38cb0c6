// timeline_plan.h - when each segment's frames are drawn at a fixed frame
// step, worked out ahead of a run: how many frames the whole demo shows,
// where each segment begins and where the closing fade runs out.
//
// It follows the runner's rules with the clock's arithmetic (time in tenths
// as a 32-bit float of elapsed ms x 0.01; a segment runs while the time is
// below its end mark; the fading segment ends at the first frame whose fade
// volume (driver/segments.h) is below 0, which is not shown). It is a forecast for
// progress bars and for picking the contact sheet's times; the frames
// themselves always come from the real run.
// Depends on driver/segments.h for the segments and the fade, and the step
// timer. Used by the tools and the page's viewer, never by the desktop's
// program.
#pragma once

#include "driver/segments.h"

#include <cstdint>

namespace playback {

struct TimelinePlan {
  int64_t framesShown = 0;                         // frames of the whole demo
  int64_t segmentStartMs[driver::SegmentCount]{};  // drawing time of each segment's first frame
  int64_t endMs = 0;                               // drawing time of the first frame not shown
};

TimelinePlan planTimeline(int fps);

}  // namespace playback
