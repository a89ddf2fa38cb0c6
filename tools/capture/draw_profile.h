// draw_profile.h - where a segment's frame time goes: every ProfileStride-th
// frame of the bench, each piece its segment draws is drawn again on its own
// between glFinish calls and timed: the scene's frame start with nothing in
// it (depth clear, camera, state), each mesh, the lights with their glows,
// the particle cloud and each card (the fade card of a segment's first
// seconds is left out).
//
// The replays put back everything the scene render moves (frame counter,
// vertex positions and normals, vortex histories, mesh visibility, particle
// slots), so the show runs on exactly as without them; what they draw lands
// in the back buffer after the frame was measured and is cleared by the
// next frame. A piece timed alone costs about what it costs in the frame;
// blended pieces drawn over an empty picture may come out a little cheaper.
// Not here: the frame times themselves (bench.h).
// Depends on driver/content.h, scene/, effects/, display/ and GL.
#pragma once

#include "driver/runner.h"

#include <cstdint>
#include <string>
#include <vector>

namespace capture {

constexpr int ProfileStride = 30;  // profile every 30th frame of a segment (2 a second at 60 fps)

struct DrawPart {
  std::string name;      // e.g. "mesh 1: 2400 triangles, env map"
  double totalMs = 0.0;  // summed over the samples
  int64_t samples = 0;   // frames it was timed in
};

struct SegmentProfile {
  std::vector<DrawPart> parts;  // in drawing order; filled by the first sample
};

// Times the pieces of the frame of `segment` (1 .. 8) just drawn, adding to
// `profile`. Needs the demo's content and GL context; does nothing without them.
void profileFrame(int segment, SegmentProfile& profile);

// A table of the mean time of every piece, segment by segment (the bench's
// JSON report gives the same, bench.h).
std::string profileTable(const SegmentProfile (&profiles)[driver::SegmentCount]);

}  // namespace capture
