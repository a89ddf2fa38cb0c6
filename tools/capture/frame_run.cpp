// frame_run.cpp - runDemo.
#include "frame_run.h"

#include "display/hidden_frames.h"
#include "display/render_state.h"
#include "display/window.h"
#include "driver/clock.h"
#include "driver/content.h"
#include "driver/entry.h"
#include "driver/runner.h"
#include "playback/show_player.h"
#include "platform/platform.h"
#include "playback/step_timer.h"
#include "surface.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace capture {

namespace {

// The runner's hook is a plain function: the run in progress lives here.
struct ActiveRun {
  const FrameRun* run = nullptr;
  const playback::StepTimer* timer = nullptr;
  RunRecord* record = nullptr;
  int64_t drawMs = 0;  // what the next shown frame was drawn with
};
ActiveRun active;

// Hides the next frame when the frame WarmUpFrames after it still comes
// before the one the caller wants.
void hideOrShowNext() {
  const int64_t wanted = active.run->wantedFromMs ? active.run->wantedFromMs(active.run->context) : -1;
  const int64_t warmUpMs =
      playback::stepMilliseconds(active.record->framesShown + playback::WarmUpFrames, active.run->fps);
  const bool hide = wanted >= 0 && warmUpMs < wanted;
  if (hide != display::framesHidden) display::hideFrames(hide);
}

bool frameHook(int segment) {
  FrameInfo frame;
  frame.hidden = display::framesHidden;
  frame.segment = segment;
  frame.width = active.run->width;
  frame.height = active.run->height;
  frame.index = active.record->framesShown;
  frame.drawMs = active.drawMs;
  // The clock has just been sampled: that reading is the next frame's time.
  frame.nextDrawMs = active.timer->lastReading();
  active.drawMs = frame.nextDrawMs;
  active.record->framesShown += 1;
  active.record->lastDrawMs = frame.drawMs;
  const bool goOn = active.run->onFrame ? active.run->onFrame(frame, active.run->context) : true;
  hideOrShowNext();
  return goOn;
}

// Back to the caller's working folder whatever happens.
struct WorkingFolder {
  std::filesystem::path previous;
  explicit WorkingFolder(const std::string& folder) {
    std::error_code ignored;
    previous = std::filesystem::current_path(ignored);
    std::filesystem::current_path(folder, ignored);
  }
  ~WorkingFolder() {
    std::error_code ignored;
    if (!previous.empty()) std::filesystem::current_path(previous, ignored);
  }
};

}  // namespace

FrameRun frameRunOf(const Options& options, void* context) {
  FrameRun run;
  run.fps = options.fps;
  run.width = options.width;
  run.height = options.height;
  run.contentDir = options.contentDir;
  run.context = context;
  return run;
}

int runDemo(const FrameRun& run, RunRecord& record) {
  record = RunRecord{};
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  platform::useConsoleBoxes();
  platform::setSwapPacing(0);  // every frame at once: the clock is stepped, not read
  display::DisplayWindow.fullscreen = false;

  WorkingFolder folder(run.contentDir);
  playback::StepTimer timer(run.fps);
  playback::SilentAudio audio(&timer);
  active = ActiveRun{&run, &timer, &record, 0};

  const int failed = driver::startDemo(run.timedStartUp ? &record.startUp : nullptr);
  if (failed) {
    active = ActiveRun{};
    return failed;
  }
  FrameSurface surface;
  if (run.width != driver::WindowWidth || run.height != driver::WindowHeight) {
    std::string error;
    if (!openSurface(surface, run.width, run.height, error)) {
      std::fprintf(stderr, "capture: --size %s\n", error.c_str());
      driver::shutDownDemo();
      active = ActiveRun{};
      return 1;
    }
    display::resizeViewport(run.width, run.height);
  }
  if (run.beforeTimeline) run.beforeTimeline(run.context);
  hideOrShowNext();
  const driver::FrameHook previous = driver::setFrameHook(frameHook);
  driver::runTimeline();
  driver::setFrameHook(previous);
  if (display::framesHidden) display::hideFrames(false);
  if (surface.framebuffer) closeSurface(surface);
  driver::shutDownDemo();
  record.musicPath = audio.musicPath();
  record.volumes = audio.volumes();
  active = ActiveRun{};
  return 0;
}

}  // namespace capture
