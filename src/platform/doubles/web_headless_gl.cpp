// web_headless_gl.cpp - the headless GL context of the test programs in the
// web build: there is none. The test programs run under node, which has no
// WebGL, so every request fails with that reason and a test that needs GL
// ends at its first draw (the web suite leaves those tests out).
// Depends on nothing.
#include "platform/doubles/headless_gl.h"

namespace platform {

bool makeHeadlessGlCurrent(std::string& error) {
  error = "the web build's test programs run under node, which has no GL";
  return false;
}

void releaseHeadlessGl() {}

}  // namespace platform
