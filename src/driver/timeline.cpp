// timeline.cpp - the segment bodies. Filled by the demo's segment timeline;
// until then every frame is just the cleared picture.
#include "driver/timeline.h"

namespace driver {

void actionsBeforeSegment(int) {}

void segmentBody(int, int32_t) {}

}  // namespace driver
