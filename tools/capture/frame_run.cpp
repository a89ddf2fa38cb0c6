// frame_run.cpp - runDemo.
#include "frame_run.h"

#include "display/hidden_frames.h"
#include "display/render_state.h"
#include "display/window.h"
#include "driver/clock.h"
#include "driver/content.h"
#include "driver/entry.h"
#include "platform/platform.h"
#include "playback/show_player.h"
#include "playback/step_timer.h"
#include "surface.h"

#include "fixedgl/gl.h"

#include <cstdio>
#include <cstdlib>

namespace capture {

namespace {

// The frame the caller wants next, -1 for every frame: frames well before
// it run hidden on the way (the seek's step, playback/show_player.h).
int64_t wantedFrame(const FrameRun& run) {
  const int64_t ms = run.wantedFromMs ? run.wantedFromMs(run.context) : -1;
  return ms < 0 ? -1 : playback::frameAtOrAfter(ms, run.fps);
}

// Plays the show to its end or to onFrame's stop, one frame a step as the
// program's runner does: a window message, the drawing, the caller's look
// at the frame, the swap.
void playShow(const FrameRun& run, playback::StepTimer& timer, RunRecord& record) {
  playback::ShowPlayer player = playback::startPlayer(timer, run.fps, false);
  player.takesMessages = true;
  int64_t drawMs = 0;  // what the next frame is drawn with
  while (playback::playFrameToward(player, wantedFrame(run))) {
    FrameInfo frame;
    frame.hidden = display::framesHidden;
    frame.segment = player.position.segment;
    frame.width = run.width;
    frame.height = run.height;
    frame.index = record.framesShown;
    frame.drawMs = drawMs;
    // The clock has just been sampled: that reading is the next frame's time.
    frame.nextDrawMs = timer.lastReading();
    drawMs = frame.nextDrawMs;
    record.framesShown += 1;
    record.lastDrawMs = frame.drawMs;
    const bool goOn = run.onFrame ? run.onFrame(frame, run.context) : true;
    // A hidden frame has no picture to show: no swap, no GL call.
    if (!frame.hidden) platform::swapBuffers(display::DisplayWindow.deviceContext);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    if (!goOn) break;
  }
  if (display::framesHidden) display::hideFrames(false);
}

// Back to the caller's working folder whatever happens.
struct WorkingFolder {
  std::string previous;
  explicit WorkingFolder(const std::string& folder) {
    previous = platform::currentFolder();
    platform::enterFolder(folder.c_str());
  }
  ~WorkingFolder() {
    if (!previous.empty()) platform::enterFolder(previous.c_str());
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
  run.gl = options.gl;
  return run;
}

int runDemo(const FrameRun& run, RunRecord& record) {
  record = RunRecord{};
  platform::useOffscreenWindows();
  platform::useConsoleBoxes();
  fixedgl::choose(run.gl);
  platform::setSwapPacing(0);  // every frame at once: the clock is stepped, not read
  display::DisplayWindow.fullscreen = false;

  WorkingFolder folder(run.contentDir);
  playback::StepTimer timer(run.fps);
  playback::SilentAudio audio(&timer);

  const int failed = driver::startDemo(run.timedStartUp ? &record.startUp : nullptr);
  if (failed) return failed;
  FrameSurface surface;
  if (run.width != driver::WindowWidth || run.height != driver::WindowHeight) {
    std::string error;
    if (!openSurface(surface, run.width, run.height, error)) {
      std::fprintf(stderr, "capture: --size %s\n", error.c_str());
      driver::shutDownDemo();
      return 1;
    }
    display::resizeViewport(run.width, run.height);
  }
  if (run.beforeTimeline) run.beforeTimeline(run.context);
  playShow(run, timer, record);
  if (surface.framebuffer) closeSurface(surface);
  driver::shutDownDemo();
  record.musicPath = audio.musicPath();
  record.volumes = audio.volumes();
  return 0;
}

}  // namespace capture
