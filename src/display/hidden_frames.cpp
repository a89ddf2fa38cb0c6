// hidden_frames.cpp - hideFrames.
#include "display/hidden_frames.h"

#include "fixedgl/hidden_calls.h"

namespace display {

// Keeps a flag for the drawing code and GL's scissor test in step.
bool framesHidden = false;

void hideFrames(bool hidden) {
  // The state is read from GL before the frames are hidden and given back
  // after they are shown again.
  if (hidden) {
    fixedgl::beginHiddenCalls();
    framesHidden = true;
  } else {
    framesHidden = false;
    fixedgl::endHiddenCalls();
  }
}

}  // namespace display
