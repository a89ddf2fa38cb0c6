// session.h - the live player: the show in its window at a fixed frame step,
// the music kept with it, the keys, reloading the content, the title.
//
// One session at a time (the show, the window and the audio are process
// wide). The caller makes the content folder's path absolute; the session
// works in it (the show's data names are relative) and goes back when it
// ends. Every step takes the window's messages itself: key presses are the
// preview's controls (Escape quits here, it does not leave a segment), and
// everything else goes to the window procedure (WM_SIZE keeps the picture
// 4:3, WM_CLOSE posts the quit). The readers hand their failures back as
// records instead of showing boxes or ending the process, so a broken
// content file is reported (title and standard error) and never blocks or
// ends the preview; only the window shows its own boxes, as it does in the
// program. The content is judged by the content check (checking/content_check.h),
// in its words: a reload with errors is not taken, and the start shows them.
// A screenshot is the picture on screen, pixel for pixel, written outside
// the content folder.
// Not here: the command line (options.h), the wall clock's one-second look
// at the content folder (runPreview does it).
// Depends on driver/ (show player, content, clock, content check),
// display/, the platform layer, content_watch.h, capture's picture record
// and libpng.
#pragma once

#include "common/picture.h"
#include "content_watch.h"

#include "driver/runner.h"
#include "playback/show_player.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace preview {

constexpr int64_t SeekStepMs = 5000;        // Right and Left move this much show time
constexpr double MusicDriftSeconds = 0.15;  // the music is put back when further off
constexpr int ResyncGapFrames = 60;         // frames at least between two such corrections

struct Settings {
  int fps = 60;             // frames per second of show time
  std::string contentDir;   // absolute path of the content folder
  std::string shotDir;      // absolute path of the folder S saves into
  int64_t startFrame = 0;   // the first frame to show
  bool loop = false;        // loop the segment of the first frame
  bool fullscreen = false;  // start full screen
};

// The frame on screen, kept to redraw while paused and to write as a PNG:
// the tools' picture record (top row first), the size of the viewport.
using Still = common::Picture;

struct Session {
  int fps = 60;
  std::string contentDir;
  std::string shotDir;                         // where S saves; "" for the folder started in
  std::string previousDir;                     // where the process was before the session
  std::unique_ptr<playback::StepTimer> timer;  // the show clock's readings
  playback::ShowPlayer player;
  int64_t segmentStarts[driver::SegmentCount + 1] = {};  // first frame of each, then the end
  int64_t shown = -1;                                    // the frame on screen; -1 before the first
  int shownSegment = 1;                                  // its segment, 1 .. 8
  Still still;
  bool paused = false;
  bool atEnd = false;    // the last frame has been shown: stopped there
  bool loop = false;     // at the end of the shown frame's segment, back to its start
  bool stepOne = false;  // draw one frame though paused ('.')
  bool quit = false;
  bool fullscreen = false;
  int64_t pendingSeek = -1;     // the frame to show next; -1: none asked for
  bool musicHeld = false;       // the music stream is paused
  int64_t lastResync = -1;      // frame at which the music was last put back
  double musicShortfall = 0.0;  // s the stream landed before the place asked for (a
                                // format that seeks coarsely); not counted as drift
  int musicResyncs = 0;         // times it was put back for drifting
  ContentWatch watch;
  std::string problem;                // the content's trouble for the title, "" when all is well
  std::vector<std::string> problems;  // every error, "PATH:LINE: message" as contentcheck says it
  int reloads = 0;                    // reloads that took
  std::vector<std::string> shots;     // PNGs written, absolute paths
  std::string title;                  // the window title last set
  // The measured frame rate (wall clock, for the title only).
  std::chrono::steady_clock::time_point rateStart{};
  int rateFrames = 0;
  int measuredFps = 0;
};

// The first frame an option asks for: the frame drawn at or after `seconds`,
// or the first of `segment` (1 .. 8; 0: use seconds).
int64_t startFrameFor(double seconds, int segment, int fps);

// Starts the show in the content folder and prepares the first frame. 0
// when ready; otherwise 1, with the reason in `error` and nothing left open.
int startSession(Session& session, const Settings& settings, std::string& error);

// One turn: the waiting messages, then a frame (the next one, a sought one,
// or the still while paused), the music, the title and the buffer swap.
// False once the viewer has asked to quit.
bool stepSession(Session& session);

// What a key press does (virtual-key code).
void pressKey(Session& session, uint8_t key);

// Checks the content folder with the content check, then builds the content
// from its files aside; when the check finds no error and the build is good
// (nothing reported by the readers, no failed read) it replaces the content and the
// textures, the memory the old content held goes back to the system, and
// the show returns to the same frame. Otherwise the last good content goes
// on and `problems` lists what is wrong as contentcheck says it, the first
// of them in the title. True when it took.
bool reloadContent(Session& session);

// Reloads when a content file has changed since the last look.
bool reloadIfChanged(Session& session);

// The window title for the session now: "103.4 s · segment 5" and then what
// applies of the frame rate, paused, loop and the content's trouble.
std::string titleOf(const Session& session);

// Ends the show and closes the window; back to the previous folder.
void endSession(Session& session);

// The whole preview: start, steps until quit (a look at the content folder
// about once a second), end. The exit code: 0, or 1 when it cannot start.
int runPreview(const Settings& settings);

}  // namespace preview
