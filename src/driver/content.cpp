// content.cpp - the demo content. Filled by the demo's content set-up
// (seven scenes, three particle clouds); until then there is none.
#include "driver/content.h"

namespace driver {

void prepareDemoContent() {}

void releaseDemoContent() {}

}  // namespace driver
