// viewer.cpp - the viewer's steps: seeks, the wall clock's pace, the music.
#include "playback/viewer.h"

#include "audio/audio.h"
#include "display/hidden_frames.h"
#include "driver/clock.h"
#include "playback/timeline_plan.h"
#include "platform/platform.h"

#include <algorithm>
#include <cmath>

namespace playback {

namespace {

// The music's position, ms; negative where there is none (no stream, played
// to its end, a stream that cannot tell).
double musicMs() {
  if (driver::musicStream == 0) return -1.0;
  const double seconds = platform::audioChannelGetPosition(driver::musicStream);
  return seconds < 0.0 ? -1.0 : seconds * 1000.0;
}

void holdMusic(bool held) {
  if (driver::musicStream != 0) platform::audioChannelPause(driver::musicStream, held);
}

// The music at the frame on screen; the picture holds until it moves.
void placeMusic(Viewer& v, double nowMs) {
  if (driver::musicStream != 0) {
    platform::audioChannelSetPosition(driver::musicStream, double(viewerMs(v)) / 1000.0);
    holdMusic(v.paused);
  }
  v.waitingForMusic = true;
  v.waitSinceMs = nowMs;
}

// Draws the player's next frame and keeps it as the one on screen; false
// once the timeline is over.
bool showNext(Viewer& v) {
  if (!playFrame(v.player)) {
    v.ended = true;
    return false;
  }
  v.shown = v.player.frame - 1;
  return true;
}

}  // namespace

Viewer startViewer(StepTimer& timer, int fps) {
  Viewer v;
  v.player = startPlayer(timer, fps);
  const TimelinePlan plan = planTimeline(fps);
  for (int k = 1; k <= driver::SegmentCount; ++k) v.partStarts[k - 1] = segmentFirstFrame(k, fps);
  v.partStarts[driver::SegmentCount] = plan.framesShown;
  holdMusic(true);
  v.pendingSeek = 0;  // the first frame is shown as a seek's is, the music placed at it
  return v;
}

int64_t viewerMs(const Viewer& v) { return v.shown < 0 ? 0 : frameMs(v.shown, v.player.fps); }

int64_t viewerFrame(const Viewer& v) { return v.pendingSeek >= 0 ? v.pendingSeek : std::max<int64_t>(v.shown, 0); }

void seekViewer(Viewer& v, int64_t ms) {
  const int64_t last = std::max<int64_t>(0, v.partStarts[driver::SegmentCount] - 1);
  v.pendingSeek = std::clamp<int64_t>(frameAtOrAfter(std::max<int64_t>(ms, 0), v.player.fps), 0, last);
}

void pauseViewer(Viewer& v, bool paused, double nowMs) {
  if (paused == v.paused) return;
  v.paused = paused;
  holdMusic(paused);
  if (!paused) {
    // On from the frame on screen, as soon as the music is.
    v.waitingForMusic = true;
    v.waitSinceMs = nowMs;
  }
}

void nextPart(Viewer& v) {
  if (v.ended) return;
  leavePart(v.player);
  v.stepOne = v.paused;
}

bool stepViewer(Viewer& v, double nowMs) {
  if (v.ended) return false;
  v.musicAtStepMs = musicMs();
  if (v.pendingSeek >= 0) {
    const int64_t frame = v.pendingSeek;
    v.pendingSeek = -1;
    v.stepOne = false;
    if (driver::musicStream != 0) platform::audioSetVolume(ViewerFullVolume);
    seekFrame(v.player, frame);
    if (!showNext(v)) return false;
    placeMusic(v, nowMs);
    v.musicAtStepMs = musicMs();
    return true;
  }
  if (v.paused) {
    if (!v.stepOne) return false;
    v.stepOne = false;
    return showNext(v);
  }
  const double music = v.musicAtStepMs;
  if (v.waitingForMusic) {
    const double at = double(viewerMs(v));
    if (music > at) {
      v.baseMs = nowMs - music;
    } else if (nowMs - v.waitSinceMs >= MusicWaitMs) {
      v.baseMs = nowMs - at;  // no music moves: the wall clock alone
    } else {
      return false;
    }
    v.waitingForMusic = false;
  } else if (music >= 0.0 && music != v.lastMusicMs) {
    // Where the music has moved since the last step the picture takes its
    // time; between the moves of a coarse audio clock, and while the output
    // stalls, the wall clock's.
    if (std::fabs(music - (nowMs - v.baseMs)) > MusicDriftMs) {
      placeMusic(v, nowMs);
      ++v.musicPlacings;
      v.lastMusicMs = music;
      return false;
    }
    v.baseMs = nowMs - music;
  }
  v.lastMusicMs = music;
  // The last frame whose time has come.
  const int64_t dueMs = int64_t(std::floor(nowMs - v.baseMs));
  int64_t due = frameAtOrAfter(std::max<int64_t>(dueMs, 0), v.player.fps);
  if (frameMs(due, v.player.fps) > dueMs) --due;
  if (due <= v.shown) return false;
  bool going = true;
  while (going && v.player.frame <= due) going = playFrameToward(v.player, due);
  if (display::framesHidden) display::hideFrames(false);
  if (!going) {
    v.ended = true;
    return false;
  }
  v.shown = v.player.frame - 1;
  return true;
}

}  // namespace playback
