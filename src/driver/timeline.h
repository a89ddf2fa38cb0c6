// timeline.h - what each segment does: the actions before it and the body
// of each of its frames. The runner (runner.h) calls both.
// Depends on nothing yet.
#pragma once

#include <cstdint>

namespace driver {

// Actions before segment k (1 .. 8): fog settings, the fade level.
void actionsBeforeSegment(int k);

// One frame of segment k, drawn after the colour buffer was cleared;
// segmentStart is the segment's start S in tenths.
void segmentBody(int k, int32_t segmentStart);

}  // namespace driver
