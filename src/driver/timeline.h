// timeline.h - the eight segment bodies and the actions between segments:
// every camera path, mesh and magnet move, particle cloud and card of the show.
//
// A body is one frame's moves and drawing for its segment, called by the
// runner between its colour clear and its clock sample; all formulas read the
// demo time sampled at the end of the previous frame. Moves whose mesh or
// magnet a scene file does not provide are skipped.
// Without content (none prepared) every frame is just the cleared picture.
// Depends on driver/content.h, driver/clock.h, display/ (cards), GL.
#pragma once

#include <cstdint>

namespace driver {

// Alpha of the card being faded (the title fade-in, the segment-start fades).
extern float fadeLevel;

// Fog end and fade level before segment k (1 .. 8).
void actionsBeforeSegment(int k);

// One frame of segment k (1 .. 8) that started at segmentStart (tenths),
// drawn after the colour buffer was cleared.
void segmentBody(int k, int32_t segmentStart);

}  // namespace driver
