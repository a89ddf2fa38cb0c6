// runner.h - the segment runner: eight segments, each a loop of frames until
// its end mark in demo time, Escape, or the quit message.
//
// One frame: one window message, the colour buffer cleared, the segment's
// body, in segment 8 one step of the music fade (its running out ends the
// timeline), the clock sampled, the Escape check (an Escape press taken
// leaves the segment without showing the frame), the buffer swap and the colour reset to
// opaque white. The formulas of a frame see the time sampled at the end of
// the previous frame.
// Depends on the display window, the clock and the timeline; the segments
// it plays are driver/segments.h's.
#pragma once

#include "driver/segments.h"

namespace driver {

// Called once for every frame that is about to be shown (after the Escape
// check, before the swap), with its segment. Returning false ends the
// timeline once this frame has been shown. For a bench or a test that
// watches the program's own loop; none is installed in the demo (the tools
// play frame by frame, playback/show_player.h).
using FrameHook = bool (*)(int segment);
FrameHook setFrameHook(FrameHook hook);  // returns the previous one; nullptr for none

// Runs segments 1 to 8 and returns.
void runTimeline();

}  // namespace driver
