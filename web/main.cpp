// main.cpp - the page's program: the show watched as a video is, through
// playback's viewer (the tools' player on the step timer with their seek,
// the audio library's pause and seek for the music), with the start-up and
// shutdown of every build (driver/entry.h).
//
// Each step of the loop takes the window's messages (Escape ends the part
// playing, one a press, as the program's runner does; the quit message
// ends the show; a new size while paused draws the frame on screen again),
// then the page's commands, draws what is due and swaps:
// the swap is the wait for the browser's next animation frame (Asyncify,
// web/CMakeLists.txt), so the picture on screen stays while nothing new is
// drawn. The page's commands are Module.talvCommands, an array it pushes
// to, each { kind, value }: 'pause' (value true or false), 'seek' (value
// ms of show time), 'next' (the next part). What the program tells it is
// Module.talvPlayer, renewed after every step that changed it and handed to
// Module.talvOnPlayer when the page set one: { ms (show time of the frame
// on screen), frame, part (1 .. 8), paused, placings (times the music was
// placed again for drifting), music (its position when the frame was
// drawn, ms; negative for none) }, and once at the start Module.talvParts: the
// parts' first moments in ms, then the show's length.
// Not here: the keys and controls that make the commands (page.js), the
// windowed-mode question and full screen (the entry, web_window.cpp).
// Depends on the driver's entry, playback's viewer and the compiler's
// runtime (EM_ASM).
#include "display/window.h"
#include "driver/entry.h"
#include "fixedgl/calls.h"
#include "fixedgl/gl.h"
#include "platform/platform.h"
#include "playback/step_timer.h"
#include "playback/viewer.h"

#include <emscripten.h>

#include <chrono>
#include <cstdint>

namespace {

constexpr int Fps = 60;  // the show's frame step: the frames capture draws

enum Command { NoCommand = 0, PauseCommand = 1, SeekCommand = 2, NextCommand = 3 };

double nowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The page's oldest command, its value in `value`; NoCommand when none waits.
int nextCommand(double& value) {
  const int kind = EM_ASM_INT({
    const queue = Module['talvCommands'];
    const c = Array.isArray(queue) ? queue.shift() : undefined;
    if (!c) return 0;
    Module['talvCommand'] = Number(c.value) || 0;
    return ({ pause: 1, seek: 2, next: 3 })[c.kind] || -1;
  });
  value = kind > 0 ? EM_ASM_DOUBLE({ return Module['talvCommand']; }) : 0.0;
  return kind;
}

void tellParts(const playback::Viewer& v) {
  for (int k = 0; k <= driver::SegmentCount; ++k)
    EM_ASM({ (Module['talvParts'] = $0 === 0 ? [] : Module['talvParts']).push($1); }, k,
           double(playback::frameMs(v.partStarts[k], Fps)));
}

void tellPlayer(const playback::Viewer& v) {
  EM_ASM(
      {
        Module['talvPlayer'] = ({ ms: $0, frame: $1, part: $2, paused: !!$3, placings: $4, music: $5 });
        if (typeof Module['talvOnPlayer'] === 'function') Module['talvOnPlayer'](Module['talvPlayer']);
      },
      double(playback::viewerMs(v)), double(v.shown), v.player.position.segment, v.paused ? 1 : 0,
      v.musicPlacings, v.musicAtStepMs);
}

void takeCommands(playback::Viewer& v) {
  double value = 0.0;
  for (int kind; (kind = nextCommand(value)) != NoCommand;) {
    if (kind == PauseCommand) playback::pauseViewer(v, value != 0.0, nowMs());
    else if (kind == SeekCommand) playback::seekViewer(v, int64_t(value));
    else if (kind == NextCommand) playback::nextPart(v);
  }
}

}  // namespace

int main() {
  platform::enterProgramFolder();
  fixedgl::choose(fixedgl::defaultApi());
  playback::StepTimer timer(Fps);
  if (const int failed = driver::startDemo()) return failed;
  playback::Viewer viewer = playback::startViewer(timer, Fps);
  tellParts(viewer);
  bool paused = true;
  int64_t shown = -2;
  GLint width = 0, height = 0;  // the viewport's size at the last step
  while (!viewer.ended) {
    display::pumpMessages();
    if (display::WindowInput.quitRequested) break;
    if (display::WindowInput.escapePresses > 0) {
      --display::WindowInput.escapePresses;
      playback::nextPart(viewer);
    }
    takeCommands(viewer);
    // A new size clears the canvas: the frame on screen is drawn again
    // where nothing else would be (paused), as a seek to it.
    GLint size[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, size);
    if ((size[2] != width || size[3] != height) && viewer.paused && viewer.pendingSeek < 0 && viewer.shown >= 0)
      playback::seekViewer(viewer, playback::viewerMs(viewer));
    width = size[2];
    height = size[3];
    playback::stepViewer(viewer, nowMs());
    if (viewer.ended) break;
    if (viewer.shown != shown || viewer.paused != paused) {
      shown = viewer.shown;
      paused = viewer.paused;
      tellPlayer(viewer);
    }
    platform::swapBuffers(display::DisplayWindow.deviceContext);
  }
  return driver::shutDownDemo();
}
