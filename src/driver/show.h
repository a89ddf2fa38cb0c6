// show.h - the show as a run of frames: the one runner behind the program,
// capture and preview.
//
// runTimeline (runner.h) is its plain use: enter the segment that is due,
// take a window message, draw the frame, check Escape, swap. Tools take the
// same steps one frame at a time with their own messages and swaps, and may
// keep the show's whole state at a frame to come back to it later (a
// checkpoint): the content's records, the run's record (clock, segment
// start, fade level: run_state.h, copied whole), the position in the
// timeline, the random generator, and the GL state that frames leave for
// later ones (fixedgl/hidden_calls.h: the fog end, the eight lights, depth
// writes, the culled face).
// Not here: the segment bodies (timeline.h), the clock (clock.h), the fixed
// frame step of the tools (playback/show_player.h).
// Depends on the content, the clock, the timeline, the display and GL.
#pragma once

#include "driver/clock.h"
#include "driver/content.h"
#include "driver/run_state.h"

#include "fixedgl/hidden_calls.h"

#include <cstdint>
#include <memory>

namespace driver {

struct ShowPosition {
  int segment = 0;         // segment being played, 1 .. 8; 0 before the first
  bool inSegment = false;  // its actions have run and its start is taken
  bool over = false;       // the timeline has ended
};

// Moves on to the frame that is due: leaves the current segment once the
// quit message has been taken or the time has reached its end mark, and
// enters the next (its actions, then its start S). False once the timeline
// is over.
bool enterFrame(ShowPosition& show);

// The frame's drawing: colour clear, the segment's body, in segment 8 one
// step of the music fade, then the clock sample. False when the fade has
// run out (the timeline is over; the clock is not sampled).
bool drawFrame(ShowPosition& show);

// Leaves the current segment after this frame (Escape); the next frame
// enters the next segment.
void leaveSegment(ShowPosition& show);

// The show's whole state at the start of a frame.
struct ShowState {
  ShowPosition position;
  RunState run;                          // clock, segment start, fade level
  uint32_t random = 1;                   // the generator's state
  std::unique_ptr<DemoContent> content;  // a copy of everything shown; null without content
  fixedgl::CarriedState gl;  // what GL carries from frame to frame
};

// Takes the state now (a GL context must be current).
ShowState saveShow(const ShowPosition& show);
// Puts it back, content included; the timer is the caller's to set.
void restoreShow(const ShowState& state, ShowPosition& show);

}  // namespace driver
