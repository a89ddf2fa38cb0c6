// system.h - what each system's own files give the platform layer's
// portable ones: the default box presenter and the timer's clock (the sound
// output is audio_device.h's). Inside src/platform only; nothing above
// includes it.
//
// Linux: sdl_*.cpp and posix_files.cpp. Windows: win32_*.cpp. The portable
// files (audio.cpp, audio_library.cpp, silent_audio_device.cpp, boxes.cpp,
// process.cpp, text_file.cpp, frame_pacing.cpp, window.cpp) are built on
// both; what the window files give window.cpp is listed in window_system.h,
// and the sound output a system supplies in audio_device.h.
#pragma once

#include <cstdint>

namespace platform {

// The system's dialog, or consoleBox where none can be shown (no display,
// or after useConsoleBoxes; see consoleBoxesOnly).
int systemBox(const char* text, const char* caption, unsigned flags);
// True once useConsoleBoxes has been called.
bool consoleBoxesOnly();

// The system's millisecond count, wrapping at 2^32 like timeGetTime.
uint32_t systemMilliseconds();

}  // namespace platform
