// template_window.cpp - the template port's window, GL context and message
// queue (port.h's window calls; window.cpp keeps the class, the live
// windows and contexts, the queue and the pace, and checks every handle
// before it calls these).
// A port makes a hidden window whose client area is the size asked (full
// screen in the mode changeDisplayMode chose), shows and titles it, makes a
// GL context of the kind fixedgl::chosen() names on it, swaps its buffers,
// keeps a monotonic clock and sleeps on it, and turns the system's events
// into Win32 messages queued for the window (queueKey, queueSize and
// queueMessage of window_system.h: close, keys with virtual-key codes,
// size, focus). sdl/sdl_window.cpp is the model for a system with an event
// queue, win32/win32_window.cpp for one with a window procedure. The
// template makes no window: createWindow fails, and the program shows its
// box and ends as on a machine without a display.
// Depends on window_system.h.
#include "platform/window_system.h"

namespace platform {

// The system's own part of a window: its handle, its drawable, what its
// pixel format asked for.
struct SystemWindow {};

void SystemWindowFree::operator()(SystemWindow* window) const { delete window; }

bool systemRegisterClass(const char*) { return true; }
bool systemUnregisterClass() { return true; }

int changeDisplayMode(int, int, int) { return DISP_CHANGE_BADMODE; }
void restoreDisplayMode() {}
void showCursor(bool) {}

bool systemCreateWindow(NativeWindow&, int, int, int, int, bool) { return false; }
void systemDestroyWindow(NativeWindow&) {}
void systemWindowStep(NativeWindow&, WindowStep) {}
void systemShowTitle(NativeWindow&) {}
bool setWindowFullscreen(WindowHandle, bool) { return false; }
void systemDrawableSize(NativeWindow&, int&, int&) {}  // left 0 x 0: cannot tell
bool systemReleaseDeviceContext(NativeWindow&) { return true; }

int systemChoosePixelFormat(NativeWindow&, const PixelFormatDescriptor&) { return 0; }
bool systemSetPixelFormat(NativeWindow&, int, const PixelFormatDescriptor&) { return false; }
RenderContext systemCreateContext(NativeWindow&) { return nullptr; }
bool systemMakeCurrent(NativeWindow*, RenderContext) { return false; }
bool systemDeleteContext(RenderContext) { return false; }
void systemWaitForDisplay() {}
void systemSwapBuffers(NativeWindow&) {}
bool glContextCurrent() { return false; }
void* glProcAddress(const char*) { return nullptr; }

// The pace's clock: a port reads a monotonic nanosecond clock and sleeps
// until a moment on it without spinning. The template's stands still and
// never sleeps.
int64_t systemMonotonicNs() { return 0; }
void systemSleepUntilNs(int64_t) {}
bool systemSleepsEndAtDisplayFrames() { return false; }

void systemPumpMessages() {}
void postMessage(const Message& message) { queueMessage(message); }
void postQuitMessage(int exitCode) { queueMessage({nullptr, WM_QUIT, uintptr_t(uint32_t(exitCode)), 0}); }
intptr_t systemFrameCommand(NativeWindow&, uintptr_t, intptr_t) { return 0; }

// Where the system has a driver that draws without a display, a port
// switches to it here; the template has nothing to switch.
void useOffscreenWindows() {}

}  // namespace platform
