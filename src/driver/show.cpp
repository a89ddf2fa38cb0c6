// show.cpp - the frame steps and the show's state.
#include "driver/show.h"

#include "display/window.h"
#include "driver/runner.h"
#include "driver/timeline.h"
#include "effects/random.h"

#include "fixedgl/gl.h"

namespace driver {

bool enterFrame(ShowPosition& show) {
  while (!show.over) {
    if (!show.inSegment) {
      if (show.segment >= SegmentCount) {
        show.over = true;
        break;
      }
      show.segment += 1;
      actionsBeforeSegment(show.segment);
      ShowRun.segmentStart = int32_t(DemoClock.time);  // toward zero
      show.inSegment = true;
    }
    // Both tested before every frame, so a segment's last frame may start
    // just before its mark and end after it.
    if (!display::WindowInput.quitRequested && DemoClock.time < float(Segments[show.segment - 1].endMark))
      return true;
    show.inSegment = false;
  }
  return false;
}

bool drawFrame(ShowPosition& show) {
  glClear(GL_COLOR_BUFFER_BIT);
  segmentBody(show.segment, ShowRun.segmentStart);
  if (Segments[show.segment - 1].fadesMusic && stepMusicFade(ShowRun.segmentStart)) {
    show.over = true;  // the timeline is over
    return false;
  }
  sampleClock();
  return true;
}

void leaveSegment(ShowPosition& show) { show.inSegment = false; }

ShowState saveShow(const ShowPosition& show) {
  ShowState state;
  state.position = show;
  state.run = ShowRun;
  state.random = effects::randomState();
  if (const DemoContent* content = demoContent()) state.content = std::make_unique<DemoContent>(*content);
  state.gl = fixedgl::readCarried();
  return state;
}

void restoreShow(const ShowState& state, ShowPosition& show) {
  show = state.position;
  ShowRun = state.run;
  effects::resetRandom(state.random);
  if (DemoContent* content = demoContent(); content && state.content) *content = *state.content;
  fixedgl::sendCarried(state.gl);
}

}  // namespace driver
