// frames.cpp - the web build's golden frames program: a module the page
// makes (as it makes the show's), which plays the show at 60 frames a second
// of show time on the step timer and the silent output, draws it through the
// web platform (the page's canvas, WebGL, the ES 2.0 layer), and hands the
// page a thumbnail (160 x 120, 800 x 600 averaged 5 x 5, as the references
// in tests/golden/ are) of the first frame drawn at or after each moment the
// page asks for: Module.talvFramesMs, in ms of show time, ascending.
//
// Each thumbnail goes to Module.talvThumbnail(ms, drawMs, segment, rgb) and
// the program ends (exit code 0) after the last one; 1 when the start-up
// failed or no moment was asked for. Frames are played as capture plays them
// (playback's player: the frames well before a wanted one run hidden, the
// last few in full); the hidden ones are not swapped, so they cost no
// animation frame, but one is every HiddenRunMs, so the page gets its turn
// (nothing new is shown). Module.talvRunMs is the run's time from the start
// of main and Module.talvStartUpMs the start-up's (content, window,
// textures), for measuring what the module's build costs.
// A TEST PROGRAM: never shipped with the page.
// Depends on the driver, playback, the tools' picture record (scaledDown)
// and the compiler's runtime (EM_ASM).
#include "common/picture.h"
#include "display/hidden_frames.h"
#include "display/window.h"
#include "driver/entry.h"
#include "fixedgl/calls.h"
#include "fixedgl/gl.h"
#include "platform/platform.h"
#include "playback/show_player.h"
#include "playback/silent_audio.h"
#include "playback/step_timer.h"

#include <emscripten.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int Fps = 60;
constexpr int ThumbnailWidth = 160;
constexpr int ThumbnailHeight = 120;
constexpr int MaxMoments = 64;
constexpr int64_t MaxMomentMs = 230000;  // past the show's end
constexpr double HiddenRunMs = 200.0;    // hidden frames between the page's turns

// The moments the page asks for; nothing when it asks for none, or for
// something else than ascending times within the show.
std::vector<int64_t> askedMoments() {
  const int count = EM_ASM_INT({
    const ms = Module['talvFramesMs'];
    return Array.isArray(ms) ? ms.length : 0;
  });
  if (count <= 0 || count > MaxMoments) return {};
  std::vector<int64_t> moments;
  for (int i = 0; i < count; ++i) {
    const double ms = EM_ASM_DOUBLE({ return Number(Module['talvFramesMs'][$0]); }, i);
    if (!(ms >= 0.0 && ms <= double(MaxMomentMs))) return {};
    if (!moments.empty() && int64_t(ms) < moments.back()) return {};
    moments.push_back(int64_t(ms));
  }
  return moments;
}

// The current viewport of the draw buffer, upright.
common::Picture grabViewport() {
  common::Picture picture;
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  if (viewport[2] <= 0 || viewport[3] <= 0) return picture;
  picture.width = viewport[2];
  picture.height = viewport[3];
  const size_t row = size_t(picture.width) * 3;
  std::vector<uint8_t> bottomUp(row * size_t(picture.height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(viewport[0], viewport[1], picture.width, picture.height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  picture.rgb.resize(bottomUp.size());
  for (int y = 0; y < picture.height; ++y)
    std::memcpy(&picture.rgb[size_t(y) * row], &bottomUp[size_t(picture.height - 1 - y) * row], row);
  return picture;
}

void handOver(int64_t wantedMs, int64_t drawMs, int segment, const common::Picture& thumbnail) {
  EM_ASM(
      {
        const rgb = HEAPU8.slice($3, $3 + $4);
        if (typeof Module['talvThumbnail'] === 'function') Module['talvThumbnail']($0, $1, $2, rgb);
      },
      double(wantedMs), double(drawMs), segment, thumbnail.rgb.data(), int(thumbnail.rgb.size()));
}

double nowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main() {
  const double start = nowMs();
  const std::vector<int64_t> moments = askedMoments();
  if (moments.empty()) {
    std::fprintf(stderr, "frames: Module.talvFramesMs names no moments (ascending ms, 0 to %lld)\n",
                 static_cast<long long>(MaxMomentMs));
    return 1;
  }
  fixedgl::choose(fixedgl::defaultApi());
  platform::setSwapPacing(0);  // the clock is stepped, not read
  display::DisplayWindow.fullscreen = false;
  playback::StepTimer timer(Fps);
  playback::SilentAudio audio(&timer);
  const double startUp = nowMs();
  if (const int failed = driver::startDemo()) return failed;
  EM_ASM({ Module['talvStartUpMs'] = $0; }, nowMs() - startUp);

  playback::ShowPlayer player = playback::startPlayer(timer, Fps, false);
  player.takesMessages = true;
  size_t next = 0;
  int64_t drawMs = 0;  // what the next frame is drawn with
  double lastTurn = nowMs();
  while (next < moments.size() &&
         playback::playFrameToward(player, playback::frameAtOrAfter(moments[next], Fps))) {
    const bool hidden = display::framesHidden;
    const int64_t thisDrawMs = drawMs;
    drawMs = timer.lastReading();  // sampled at the frame's end: the next frame's time
    if (!hidden && thisDrawMs >= moments[next]) {
      handOver(moments[next], thisDrawMs, player.position.segment,
               common::scaledDown(grabViewport(), ThumbnailWidth, ThumbnailHeight));
      next += 1;
    }
    if (!hidden) {
      platform::swapBuffers(display::DisplayWindow.deviceContext);
      lastTurn = nowMs();
    } else if (nowMs() - lastTurn > HiddenRunMs) {
      platform::swapBuffers(display::DisplayWindow.deviceContext);
      lastTurn = nowMs();
    }
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  }
  if (display::framesHidden) display::hideFrames(false);
  driver::shutDownDemo();
  EM_ASM({ Module['talvRunMs'] = $0; }, nowMs() - start);
  return next == moments.size() ? 0 : 1;
}
