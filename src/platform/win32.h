// win32.h - <windows.h> as the platform's Windows files (and their tests)
// include it: lean, without the min and max macros, and after platform.h.
//
// The order matters: <windows.h> defines MB_OK, WM_SIZE, VK_ESCAPE and the
// other names platform.h declares as constants, so platform.h must be read
// first, and after this header those names are the macros (of the same
// values): use them unqualified, never as platform::WM_SIZE. Nothing above
// the platform layer includes this.
#pragma once

#include "platform/platform.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX  // libstdc++'s configuration may have it already
#define NOMINMAX
#endif
#include <windows.h>
