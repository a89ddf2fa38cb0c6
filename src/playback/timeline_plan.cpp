// timeline_plan.cpp - planTimeline.
#include "playback/timeline_plan.h"

#include "driver/clock.h"
#include "playback/step_timer.h"

namespace playback {

namespace {

// The demo time of frame i, as the clock samples it.
float tenthsAt(int64_t frame, int fps) {
  return float(double(stepMilliseconds(frame, fps)) * driver::TenthsPerMillisecond);
}

}  // namespace

// Frame and time carry over between segments, so one whose end mark has already passed gets no
// frames and shares its start with the next.
TimelinePlan planTimeline(int fps) {
  TimelinePlan plan;
  int64_t frame = 0;
  float time = 0.0f;
  for (int k = 1; k <= driver::SegmentCount; ++k) {
    // Whole tenths, cut down from the segment's first frame, not from the previous end mark.
    const int32_t start = int32_t(time);
    plan.segmentStartMs[k - 1] = stepMilliseconds(frame, fps);
    const driver::Segment& segment = driver::Segments[k - 1];
    while (time < float(segment.endMark)) {
      if (segment.fadesMusic) {
        if (driver::fadeVolume(time, start) < 0.0f) {
          // Frames count from 0, so the first one not shown is also the number shown.
          plan.framesShown = frame;
          plan.endMs = stepMilliseconds(frame, fps);
          return plan;
        }
      }
      frame += 1;
      // Taken afresh from the frame number, so rounding never adds up: at 60 fps, 0.17, 0.33, 0.5.
      time = tenthsAt(frame, fps);
    }
  }
  plan.framesShown = frame;
  plan.endMs = stepMilliseconds(frame, fps);
  return plan;
}

}  // namespace playback
