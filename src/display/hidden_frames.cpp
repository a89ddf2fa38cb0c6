// hidden_frames.cpp - hideFrames.
#include "display/hidden_frames.h"

#include "fixedgl/gl.h"

namespace display {

bool framesHidden = false;

void hideFrames(bool hidden) {
  framesHidden = hidden;
  if (hidden) {
    glScissor(0, 0, 0, 0);
    glEnable(GL_SCISSOR_TEST);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
}

}  // namespace display
