// sdl_keys.h - the virtual-key code of an SDL keycode, for the SDL window's
// key messages (sdl_window.cpp) and its tests. SDL's side only: Windows' key
// messages carry the codes themselves, and nothing above the platform layer
// includes this.
// Depends on nothing (the codes are platform.h's VK_* values).
#pragma once

#include <cstdint>

namespace platform {

// The virtual-key code of an SDL keycode (SDL_Keycode), 0 for keys that have
// none here. Shift, Control and Alt map to their side-neutral codes.
uint8_t virtualKeyOf(int32_t sdlKeycode);

}  // namespace platform
