// viewer.h - the show as a viewer watches it, as a video player plays a
// video: the tools' player (show_player.h) on the step timer, paced by the
// wall clock, with pause, seek and the next part, and the music kept with
// the picture through the audio library's own seek and pause.
//
// Frame i is drawn with the show time of stepMilliseconds(i), as capture
// draws it, so the picture after a seek to T is the one capture writes for
// T. The frame due is the last whose time has come; the frames a slow step
// falls behind by run hidden, as a seek's do. The music leads: while it
// plays, the time is its position wherever it has moved since the last
// step (the wall clock's between the moves of a coarse audio clock), so
// the frame drawn is within a frame of the music; after a seek or a
// resume the picture holds until the music moves (MusicWaitMs at most,
// then the wall clock alone, as where the music has ended or stalled);
// music further off than MusicDriftMs is placed again at the picture.
// Pausing holds both: the picture stays on screen (nothing is drawn) and
// the stream is paused where it is.
// Not here: where the commands come from and where the state goes (the
// web program, web/main.cpp), the swap, window messages, Escape (the
// program's loop takes them and calls nextPart for Escape).
// Depends on the show player, the timeline plan, the clock's music stream
// and the audio library's calls.
#pragma once

#include "driver/runner.h"
#include "playback/show_player.h"

#include <cstdint>

namespace playback {

constexpr double MusicWaitMs = 250.0;   // a held picture waits this long at most for the music to move
constexpr double MusicDriftMs = 150.0;  // the music is placed again when further off the picture
constexpr int ViewerFullVolume = 100;   // outside the closing fade, whose frames set their own

struct Viewer {
  ShowPlayer player;
  int64_t partStarts[driver::SegmentCount + 1] = {};  // first frame of each part in a run from the start, then the end
  int64_t shown = -1;           // the frame on screen; -1 before the first
  bool paused = false;          // held by the viewer
  bool ended = false;           // the timeline is over: nothing more is drawn
  int64_t pendingSeek = -1;     // the frame to show next; -1 for none
  bool stepOne = false;         // draw one frame though paused (the next part while paused)
  double baseMs = 0.0;          // wall ms at which show time 0 was due, moved by pauses and seeks
  bool waitingForMusic = false; // the picture holds until the music moves
  double waitSinceMs = 0.0;     // wall ms since when
  int musicPlacings = 0;        // times the music was placed again for drifting
  double musicAtStepMs = -1.0;  // the music's position at the last step, ms; negative for none
  double lastMusicMs = -1.0;    // the position the last playing step went by
};

// A viewer at frame 0 of a show that has just started (startDemo with the
// step timer installed, the music playing); the music is held until the
// first frame is drawn.
Viewer startViewer(StepTimer& timer, int fps);

// One step, once for every frame the display shows: a seek asked for, or
// the frames due by wall time nowMs (ms, any steady origin). True when a new
// frame was drawn; false when the picture on screen stays (paused, not due
// yet, waiting for the music, ended).
bool stepViewer(Viewer& viewer, double nowMs);

// Holds or goes on from the frame on screen.
void pauseViewer(Viewer& viewer, bool paused, double nowMs);

// The frame at or after ms of show time, drawn at the next step (clamped to
// the show); paused stays paused. Seeks asked for before a step add up to
// the last.
void seekViewer(Viewer& viewer, int64_t ms);

// The frame the next seek or step starts from: a seek asked for, else the
// frame on screen.
int64_t viewerFrame(const Viewer& viewer);

// Leaves the part playing, as Escape does: the next step draws the next
// part's first frame, paused or not; after the eighth the show is over.
void nextPart(Viewer& viewer);

// The show time of the frame on screen, ms (0 before the first).
int64_t viewerMs(const Viewer& viewer);

}  // namespace playback
