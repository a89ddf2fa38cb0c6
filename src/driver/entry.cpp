// entry.cpp - startDemo and shutDownDemo.
#include "driver/entry.h"

#include "display/render_state.h"
#include "display/window.h"
#include "driver/clock.h"
#include "driver/content.h"
#include "platform/platform.h"

#include <chrono>
#include <utility>

namespace driver {

using namespace platform;

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

StartOutcome startShow(const StartSettings& how) {
  display::FailureLog log;
  log.show = how.readerBoxes;
  // A step that stopped start-up, with what its reader reported.
  auto stopped = [&log](StartStep step, const char* text, const char* caption, unsigned flags,
                        display::Failure cause) {
    StartOutcome outcome{step, text, caption, flags, std::move(cause), {}};
    outcome.reported = std::move(log.failures);
    return outcome;
  };
  Clock::time_point start = Clock::now();
  if (!how.contentReady) {  // before any window or GL context exists
    display::Failure failure = prepareDemoContent(log);
    if (failure) return stopped(StartStep::Content, nullptr, nullptr, 0, std::move(failure));
  }
  if (how.times) how.times->contentMs = millisecondsSince(start);
  if (!display::openDisplayWindow(how.title, WindowWidth, WindowHeight, WindowBits,
                                  display::DisplayWindow.fullscreen))
    return stopped(StartStep::Window, nullptr, nullptr, 0, {});  // its boxes have been shown
  start = Clock::now();
  const bool rendered = display::initRenderState(log);
  if (how.times) how.times->texturesMs = millisecondsSince(start);
  if (!rendered) {
    display::closeDisplayWindow();
    display::Failure cause = log.failures.empty() ? display::Failure{} : log.failures.back();
    return stopped(StartStep::RenderState, "Initialization Failed.", "ERROR", MB_OK | MB_ICONEXCLAMATION,
                   std::move(cause));
  }
  // The window stays after a music failure: the program ends right after, which closes it.
  if (how.musicStart) {
    if (!how.musicStart(how.context))
      return stopped(StartStep::Music, AudioVersionText, AudioVersionCaption, MB_OK, {});
  } else if (display::Failure failure = startMusic(log)) {
    if (failure.kind == display::FailureKind::AudioVersion)
      return stopped(StartStep::Music, AudioVersionText, AudioVersionCaption, MB_OK, std::move(failure));
    return stopped(StartStep::Music, nullptr, nullptr, 0, std::move(failure));
  }
  return stopped(StartStep::None, nullptr, nullptr, 0, {});
}

int startDemo(StartUpTimes* times) {
  StartSettings how;
  how.times = times;
  const StartOutcome outcome = startShow(how);
  if (outcome.failed == StartStep::None) return 0;
  if (outcome.text) showMessageBox(outcome.text, outcome.caption, outcome.flags);
  // A failure whose reader's box is the whole report (a refused mesh file,
  // the audio) ends the process on the spot, the box already shown by the
  // log as the reader met it. This is the one place a failure ends it.
  else if (outcome.cause.endsShow)
    endProcess(StartFailedCode);
  return StartFailedCode;
}

int shutDownDemo() {
  stopMusic();
  releaseDemoContent();
  display::closeDisplayWindow();
  // A run that plays to its end has succeeded, whatever message came last.
  return display::WindowInput.quitRequested ? display::WindowInput.exitCode : 0;
}

}  // namespace driver
