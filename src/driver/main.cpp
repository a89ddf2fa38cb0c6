// main.cpp - the demo's entry: start-up, the eight segments, shutdown.
// Arguments are ignored; TALV_GL in the environment picks the GL kind.
// The same entry in every build but the web build's (web/main.cpp). The
// content is read beside the executable, however the program was started. Exit code 1 after a start-up
// failure (it has been shown), otherwise 0 (or the quit message's code when the window closed).
#include "driver/entry.h"
#include "driver/runner.h"
#include "fixedgl/calls.h"
#include "platform/platform.h"

#include <cstdlib>

int main() {
  platform::enterProgramFolder();  // where it cannot, the current folder serves
  // TALV_GL=es2 draws through the layer over OpenGL ES 2.0, gl1 with the
  // system's OpenGL 1.x; unset, the build's own kind (gl1 where it has it,
  // the layer in the web build).
  const char* kind = std::getenv("TALV_GL");
  fixedgl::Api api = fixedgl::defaultApi();
  if (kind && *kind && !fixedgl::parseApi(kind, api)) {
    platform::showMessageBox("TALV_GL names gl1 or es2.", "ERROR",
                             platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return driver::StartFailedCode;
  }
  fixedgl::choose(api);
  if (const int failed = driver::startDemo()) return failed;
  driver::runTimeline();
  return driver::shutDownDemo();
}
