// entry.cpp - startDemo and shutDownDemo.
#include "driver/entry.h"

#include "display/render_state.h"
#include "display/window.h"
#include "driver/clock.h"
#include "driver/content.h"
#include "platform/platform.h"

#include <chrono>

namespace driver {

using namespace platform;

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int startDemo(StartUpTimes* times) {
  Clock::time_point start = Clock::now();
  prepareDemoContent();  // before any window or GL context exists
  if (times) times->contentMs = millisecondsSince(start);
  if (!display::openDisplayWindow(WindowTitle, WindowWidth, WindowHeight, WindowBits,
                                  display::DisplayWindow.fullscreen))
    return StartFailedCode;  // already shown
  start = Clock::now();
  const bool rendered = display::initRenderState();
  if (times) times->texturesMs = millisecondsSince(start);
  if (!rendered) {
    display::closeDisplayWindow();
    showMessageBox("Initialization Failed.", "ERROR", MB_OK | MB_ICONEXCLAMATION);
    return StartFailedCode;
  }
  if (!startMusic()) {
    // The window stays: the process ends right after, which closes it.
    showMessageBox("BASS version 0.7 was not loaded", "Incorrect BASS.DLL", MB_OK);
    return StartFailedCode;
  }
  return 0;
}

int shutDownDemo() {
  stopMusic();
  releaseDemoContent();
  display::closeDisplayWindow();
  // A run that plays to its end has succeeded, whatever message came last.
  return display::quitRequested ? display::exitCode : 0;
}

}  // namespace driver
