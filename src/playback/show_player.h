// show_player.h - the show at a fixed frame step, for tools: frame by frame,
// with a seek to any moment that costs little.
//
// Frame i is drawn with the demo time of stepMilliseconds(i) (the step timer
// gives the clock its readings), exactly as capture draws it. A seek runs
// the frames before the wanted one hidden (display/hidden_frames.h: no GL
// call, so its cost does not grow with the rasteriser's threads), all
// their state changes intact, the last few of them drawn in full so that
// what a frame inherits from the one before (the depth buffer, the current
// vertex attributes) is there; it starts from the nearest checkpoint of the
// show's state at or before that point (one every CheckpointSpacingMs of
// show time, taken as frames pass), or from the frame it is at when that is
// nearer. The frame drawn after a seek to T is, pixel for pixel, the frame a
// run from the start draws at T.
// The player does not swap or look at Escape: the tool does what it wants
// with each frame. It takes one window message a frame where the tool asks
// (capture, whose window runs its messages as the program's does).
// Capture, which only goes forward, plays frame by frame with
// playFrameToward, the step a seek repeats, and keeps no checkpoints.
// Not here: the steps of a frame (driver/show.h), the music (the tool keeps it in
// step).
// Depends on driver/show.h, the step timer and the display. Used by the
// tools (capture, preview) and the page's program (through the viewer,
// viewer.h), never by the desktop's program.
#pragma once

#include "driver/show.h"
#include "playback/step_timer.h"

#include <cstdint>
#include <vector>

namespace playback {

constexpr int WarmUpFrames = 2;                 // frames drawn in full before a wanted one
constexpr int64_t CheckpointSpacingMs = 10000;  // show time between checkpoints

struct ShowCheckpoint {
  int64_t frame = 0;  // the frame this state starts
  driver::ShowState state;
};

struct ShowPlayer {
  int fps = 60;                  // frames per second of show time
  StepTimer* timer = nullptr;    // the clock's readings; installed by the tool
  int64_t frame = 0;             // the next frame to draw
  bool keepsCheckpoints = true;  // false: seeks only go forward, from the frame it is at
  bool takesMessages = false;    // one window message before each frame's drawing
  // A part was left before its end (leavePart): the frames from there are
  // not those of a run from the start, so no checkpoint is taken of them
  // and a seek starts from a checkpoint. Cleared when a seek restores one.
  bool offPlan = false;
  driver::ShowPosition position;
  std::vector<ShowCheckpoint> checkpoints;  // ascending by frame; frame 0 first
};

// A player at frame 0 of a show that has just started (startDemo with the
// step timer installed, so the clock read reading 0). Takes the first
// checkpoint unless it keeps none.
ShowPlayer startPlayer(StepTimer& timer, int fps, bool keepsCheckpoints = true);

// Draws the next frame (not hidden unless a seek is running it) and moves on;
// false, with nothing more to show, once the timeline is over.
bool playFrame(ShowPlayer& player);

// The next frame on the way to `wanted`: drawn hidden while it comes more
// than WarmUpFrames before it, in full from there on. False as playFrame.
bool playFrameToward(ShowPlayer& player, int64_t wanted);

// Prepares the player so that its next playFrame draws `frame` (clamped to
// 0 and to the end of the show).
void seekFrame(ShowPlayer& player, int64_t frame);

// Leaves the part playing after the frame drawn last, as Escape does in the
// program: the next frame enters the next part (or ends the show after the
// eighth) at the show time it has reached.
void leavePart(ShowPlayer& player);

// The first frame drawn at or after ms of show time.
int64_t frameAtOrAfter(int64_t ms, int fps);
// The first frame of segment k (1 .. 8) in a run from the start.
int64_t segmentFirstFrame(int k, int fps);
// Frames a run from the start draws before the timeline is over.
int64_t showFrames(int fps);
// The drawing time of a frame, ms.
int64_t frameMs(int64_t frame, int fps);

// The content has been prepared anew (a reload): the first checkpoint takes
// a copy of it and the others, taken with the old content, are dropped.
// The player's next seek starts from there.
void replaceContent(ShowPlayer& player);

}  // namespace playback
