// timeline.h - the eight segment bodies and the actions between segments:
// every camera path, mesh and magnet move, particle cloud and card of the show.
//
// A body is one frame's moves and drawing for its segment, called by the
// runner between its colour clear and its clock sample; all formulas read the
// demo time sampled at the end of the previous frame. Moves whose mesh or
// magnet a scene file does not provide are skipped.
// Without content (none prepared) every frame is just the cleared picture.
// Which body a segment has, and its fog, is driver/segments.h's table.
// Depends on driver/content.h, driver/clock.h, driver/segments.h, display/
// (cards), GL.
#pragma once

#include <cstdint>

namespace driver {

// Texture ids of the cards the bodies draw over the whole view.
constexpr int FadeCard = 3, TitleCard = 4, LandscapeCard = 6, BackgroundCard = 8, FrontCard = 9,
              GlowCard = 12, ClosingCard = 13;

// The fade level (the alpha of the card being faded) is ShowRun.fadeLevel
// (run_state.h).

// Fog end (the segment's, when it sets one) and, before the title, the fade
// level, before segment k (1 .. 8).
void actionsBeforeSegment(int k);

// One frame of segment k (1 .. 8) that started at segmentStart (tenths),
// drawn after the colour buffer was cleared: its body at the demo time.
void segmentBody(int k, int32_t segmentStart);

}  // namespace driver
