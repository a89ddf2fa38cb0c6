// timeline_plan.cpp - planTimeline.
#include "driver/timeline_plan.h"

#include "driver/clock.h"
#include "driver/step_timer.h"

namespace driver {

namespace {

// The demo time of frame i, as the clock samples it.
float tenthsAt(int64_t frame, int fps) {
  return float(double(stepMilliseconds(frame, fps)) * TenthsPerMillisecond);
}

}  // namespace

TimelinePlan planTimeline(int fps) {
  TimelinePlan plan;
  int64_t frame = 0;
  float time = 0.0f;
  for (int k = 1; k <= SegmentCount; ++k) {
    const int32_t start = int32_t(time);
    plan.segmentStartMs[k - 1] = stepMilliseconds(frame, fps);
    while (time < float(SegmentEndMarks[k - 1])) {
      if (k == SegmentCount) {
        const float volume =
            float(FullVolume - (double(time) - double(start)) * FadePerTenth);
        if (volume < 0.0f) {
          plan.framesShown = frame;
          plan.endMs = stepMilliseconds(frame, fps);
          return plan;
        }
      }
      frame += 1;
      time = tenthsAt(frame, fps);
    }
  }
  plan.framesShown = frame;
  plan.endMs = stepMilliseconds(frame, fps);
  return plan;
}

}  // namespace driver
