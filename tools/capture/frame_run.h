// frame_run.h - runs the real demo start-up, timeline and shutdown headless
// and silent, with the demo clock stepped by a fixed frame step, and hands
// every shown frame to the caller before the buffer swap.
//
// The run forces SDL's offscreen video driver and windowed mode (so no
// full-screen question comes up), draws frames of another size than the
// window's into an off-screen frame buffer of that size (the picture kept
// 4:3 and centred, as a window of that size would show it), shows message boxes on standard error,
// installs the step timer and the silent audio backend, and works in the
// content folder (texture.dat and data/ are read relative to it). The
// caller's onFrame sees each frame after it is drawn, with the GL context
// current and the picture in the draw buffer (unless the frame ran hidden:
// FrameInfo::hidden); returning false ends the timeline after that frame.
// Not here: what is done with a frame (pictures, video, sheet, bench).
// The frames are played by the tools' player (playback/show_player.h): one
// window message, the drawing, the frames before a wanted one hidden on the
// way with the same step a seek takes, the caller's look, the swap.
// Depends on driver/ (start-up, clock), display/, the player, the step timer and
// the silent audio backend (playback/silent_audio.h).
#pragma once

#include "driver/entry.h"
#include "fixedgl/calls.h"
#include "options.h"
#include "playback/silent_audio.h"

#include <cstdint>
#include <string>
#include <vector>

namespace capture {

struct FrameInfo {
  int segment = 1;         // 1 .. 8
  int64_t index = 0;       // frames shown before this one
  int64_t drawMs = 0;      // demo time this frame's formulas saw, ms
  int64_t nextDrawMs = 0;  // demo time the next frame will see, ms
  bool hidden = false;     // run without a picture, on the way to a wanted frame
  int width = 800;         // the frame's size in pixels, bars beside the picture included
  int height = 600;
};

using driver::StartUpTimes;  // the program's start-up, timed for the bench

struct FrameRun {
  int fps = 60;               // frames per second of demo time
  int width = 800;            // frame size in pixels: other than the window's 800 x 600,
  int height = 600;           // frames are drawn off screen, the picture 4:3 and centred
  std::string contentDir;     // folder to run in
  bool timedStartUp = false;  // time the start-up steps (into RunRecord::startUp)
  void* context = nullptr;    // handed to the callbacks
  // Called once the demo has started, before the first frame (may be null).
  void (*beforeTimeline)(void* context) = nullptr;
  // Called for every shown frame; false ends the timeline after it.
  bool (*onFrame)(const FrameInfo& frame, void* context) = nullptr;
  // The drawing time (ms) of the next frame the caller wants to see: frames
  // well before it run hidden (every state change, no picture), the last
  // few in full, so the wanted frame is exactly what a run that drew them
  // all shows. Null, or a negative time: every frame is drawn. Asked before
  // each frame.
  int64_t (*wantedFromMs)(void* context) = nullptr;
  fixedgl::Api gl = fixedgl::Api::Gl1;  // the system's GL 1.x, or the layer over ES 2.0
};

struct RunRecord {
  int64_t framesShown = 0;                      // frames handed to onFrame
  int64_t lastDrawMs = 0;                       // drawing time of the last of them, ms
  StartUpTimes startUp;                         // filled when timedStartUp
  std::string musicPath;                        // the music file the demo streamed
  std::vector<playback::VolumeChange> volumes;  // every output volume it set
};

// A run as the options ask for it: their frame rate, frame size and content
// folder; the callbacks are the caller's to set.
FrameRun frameRunOf(const Options& options, void* context);

// 0 after a run to the end (or to onFrame's stop); otherwise the start-up
// failed (it has been shown on standard error) and the result is the exit
// code to end with. An audio start-up failure ends the process, as in the demo.
int runDemo(const FrameRun& run, RunRecord& record);

}  // namespace capture
