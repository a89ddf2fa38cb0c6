// runner.cpp - runTimeline.
#include "driver/runner.h"

#include "display/window.h"
#include "driver/show.h"
#include "platform/platform.h"

#include "fixedgl/gl.h"

namespace driver {

namespace {

FrameHook frameHook = nullptr;

}  // namespace

FrameHook setFrameHook(FrameHook hook) {
  const FrameHook previous = frameHook;
  frameHook = hook;
  return previous;
}

void runTimeline() {
  ShowPosition show;
  while (enterFrame(show)) {
    display::pumpMessages();
    if (!drawFrame(show)) break;  // the fade ran out: the timeline is over
    // One segment for each Escape key-down message, not for each frame the
    // key is down: a tap ends this segment only, and a held key ends one
    // segment per auto-repeat. The frame that takes a press is not shown.
    if (display::WindowInput.escapePresses > 0) {
      --display::WindowInput.escapePresses;
      leaveSegment(show);
      continue;
    }
    const bool stopped = frameHook && !frameHook(show.segment);
    platform::swapBuffers(display::DisplayWindow.deviceContext);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    if (stopped) break;
  }
}

}  // namespace driver
