// frame_pacing.cpp - framePacer and paceFrame.
#include "platform/frame_pacing.h"

namespace platform {

namespace {
constexpr int64_t NanosecondsPerSecond = 1000000000;
}

FramePacer framePacer(int framesPerSecond, bool sleepsEndAtDisplayFrames) {
  FramePacer pacer;
  if (framesPerSecond > 0) pacer.periodNs = NanosecondsPerSecond / framesPerSecond;
  if (sleepsEndAtDisplayFrames && pacer.periodNs > 0)
    pacer.keepLateNs = pacer.periodNs - 1;  // less than a period
  return pacer;
}

int64_t paceFrame(FramePacer& pacer, int64_t nowNs) {
  if (pacer.periodNs <= 0) return nowNs;
  // The first frame, or one that missed its tick by more than the pacer
  // keeps: the schedule starts again here, one period on.
  if (!pacer.started || nowNs > pacer.nextTickNs + pacer.keepLateNs) {
    pacer.started = true;
    pacer.nextTickNs = nowNs + pacer.periodNs;
    return nowNs;
  }
  const int64_t tick = pacer.nextTickNs;
  pacer.nextTickNs = tick + pacer.periodNs;
  return tick > nowNs ? tick : nowNs;
}

}  // namespace platform
