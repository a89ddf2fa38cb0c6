// runner.cpp - runTimeline.
#include "driver/runner.h"

#include "display/window.h"
#include "driver/clock.h"
#include "driver/timeline.h"
#include "platform/platform.h"

#include <GL/gl.h>

namespace driver {

int32_t segmentStart = 0;

namespace {

constexpr int FadingSegment = 8;  // the last segment fades the music out
FrameHook frameHook = nullptr;

}  // namespace

FrameHook setFrameHook(FrameHook hook) {
  const FrameHook previous = frameHook;
  frameHook = hook;
  return previous;
}

void runTimeline() {
  bool stopped = false;
  for (int k = 1; k <= SegmentCount && !stopped; ++k) {
    actionsBeforeSegment(k);
    segmentStart = int32_t(DemoClock.time);  // toward zero
    while (!display::quitRequested && DemoClock.time < float(SegmentEndMarks[k - 1])) {
      display::pumpMessages();
      glClear(GL_COLOR_BUFFER_BIT);
      segmentBody(k, segmentStart);
      if (k == FadingSegment && stepMusicFade(segmentStart)) break;  // the timeline is over
      sampleClock();
      // One segment for each Escape key-down message, not for each frame the
      // key is down: a tap ends this segment only, and a held key ends one
      // segment per auto-repeat. The frame that takes a press is not shown.
      if (display::escapePresses > 0) {
        --display::escapePresses;
        break;
      }
      stopped = frameHook && !frameHook(k);
      platform::swapBuffers(display::DisplayWindow.deviceContext);
      glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
      if (stopped) break;
    }
  }
}

}  // namespace driver
