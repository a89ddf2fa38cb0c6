// headless_gl.cpp - makeHeadlessGlCurrent and releaseHeadlessGl: the context
// is opened once, on first use, and a failure to open it is kept so that
// every later call fails the same way without trying again. The window and
// context themselves are the system's (port.h). The GL subset's record
// follows: the GL 1.x context's calls are the system's.
// Depends on port.h and the GL subset's record (fixedgl).
#include "platform/doubles/headless_gl.h"

#include "platform/port.h"

namespace platform {
namespace {

bool opened = false;    // the system has made the window and context
std::string openError;  // why they could not be made; kept for later calls

}  // namespace

bool makeHeadlessGlCurrent(std::string& error) {
  if (!opened && openError.empty()) {
    opened = systemOpenHeadlessGl(openError);
    if (!opened && openError.empty()) openError = "no reason given";
  }
  if (!opened) {
    error = openError;
    return false;
  }
  if (!systemBindHeadlessGl(error)) return false;
  fixedgl::resumeContext(fixedgl::Api::Gl1);
  return true;
}

void releaseHeadlessGl() {
  if (opened) systemReleaseHeadlessGl();
}

}  // namespace platform
