// hidden_frames.cpp - hideFrames.
#include "display/hidden_frames.h"

#include "fixedgl/hidden_calls.h"

namespace display {

bool framesHidden = false;

void hideFrames(bool hidden) {
  framesHidden = hidden;
  if (hidden)
    fixedgl::beginHiddenCalls();
  else
    fixedgl::endHiddenCalls();
}

}  // namespace display
