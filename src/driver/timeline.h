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

// What the bodies move in the scenes they show: mesh and magnet k are the
// k-th of the scene's file (counting from 0). A move whose mesh or magnet the
// file does not provide is skipped, so the scene then stands still there.
struct SceneNeeds {
  const char* path;  // the scene file, as content.h names it
  int meshes;        // meshes 0 .. meshes - 1 are moved
  int magnets;       // magnets 0 .. magnets - 1 are moved
};
constexpr SceneNeeds TimelineNeeds[] = {
    {"data\\scene4.dat", 2, 1},  // segment 1: two meshes turn, one magnet wanders
    {"data\\scene5.dat", 1, 0},  // segment 4: mesh 0 flies and twists
    {"data\\scene2.dat", 3, 2},  // segment 6: meshes 1 and 2 spin, two magnets
    {"data\\scene8.dat", 2, 0},  // segment 7: mesh 1 rises and twists
};

// The fade level (the alpha of the card being faded) is ShowRun.fadeLevel
// (run_state.h).

// Fog end (the segment's, when it sets one) and, before the title, the fade
// level, before segment k (1 .. 8).
void actionsBeforeSegment(int k);

// One frame of segment k (1 .. 8) that started at segmentStart (tenths),
// drawn after the colour buffer was cleared: its body at the demo time.
void segmentBody(int k, int32_t segmentStart);

}  // namespace driver
