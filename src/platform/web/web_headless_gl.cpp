// web_headless_gl.cpp - the system's side of the test programs' headless GL
// context in the web build (port.h): there is none. The test
// programs run under node, which has no WebGL, so opening fails with that
// reason and a test that needs GL ends at its first draw (the web suite
// leaves those tests out).
// Depends on nothing.
#include "platform/doubles/headless_gl.h"
#include "platform/port.h"

namespace platform {

bool systemOpenHeadlessGl(std::string& error) {
  error = "the web build's test programs run under node, which has no GL";
  return false;
}

bool systemBindHeadlessGl(std::string& error) {
  error = "no headless GL context in the web build";
  return false;
}

void systemReleaseHeadlessGl() {}

// Neither kind is had here, for the reason the one-kind call gives.
bool makeHeadlessGlCurrent(fixedgl::Api, std::string& error) { return makeHeadlessGlCurrent(error); }

}  // namespace platform
