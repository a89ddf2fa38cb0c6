// content.h - the demo content: scenes and particle clouds, built before
// the window opens and released after the timeline.
// Depends on nothing yet.
#pragma once

namespace driver {

// Builds and loads the content. Scene file problems never stop start-up.
void prepareDemoContent();

// Releases the scenes in load order.
void releaseDemoContent();

}  // namespace driver
