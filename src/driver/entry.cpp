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

StartOutcome startShow(const StartSettings& how) {
  Clock::time_point start = Clock::now();
  if (!how.contentReady) prepareDemoContent();  // before any window or GL context exists
  if (how.times) how.times->contentMs = millisecondsSince(start);
  if (!display::openDisplayWindow(how.title, WindowWidth, WindowHeight, WindowBits,
                                  display::DisplayWindow.fullscreen))
    return {StartStep::Window, nullptr, nullptr, 0};  // its boxes have been shown
  start = Clock::now();
  if (how.aroundTextures) how.aroundTextures(true, how.context);
  const bool rendered = display::initRenderState();
  if (how.aroundTextures) how.aroundTextures(false, how.context);
  if (how.times) how.times->texturesMs = millisecondsSince(start);
  if (!rendered) {
    display::closeDisplayWindow();
    return {StartStep::RenderState, "Initialization Failed.", "ERROR", MB_OK | MB_ICONEXCLAMATION};
  }
  if (!(how.musicStart ? how.musicStart(how.context) : startMusic())) {
    // The window stays: the program ends right after, which closes it.
    return {StartStep::Music, "BASS version 0.7 was not loaded", "Incorrect BASS.DLL", MB_OK};
  }
  return {};
}

int startDemo(StartUpTimes* times) {
  StartSettings how;
  how.times = times;
  const StartOutcome outcome = startShow(how);
  if (outcome.failed == StartStep::None) return 0;
  if (outcome.text) showMessageBox(outcome.text, outcome.caption, outcome.flags);
  return StartFailedCode;
}

int shutDownDemo() {
  stopMusic();
  releaseDemoContent();
  display::closeDisplayWindow();
  // A run that plays to its end has succeeded, whatever message came last.
  return display::quitRequested ? display::exitCode : 0;
}

}  // namespace driver
