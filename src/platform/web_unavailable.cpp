// web_unavailable.cpp - the stand-ins the web build does not have yet: the
// window and its GL context. Each call that would make or use one says on
// standard error that it is not in this build and then fails as the system
// call it stands in for fails (no window, no context), so the program's own
// failure paths run; none pretends to have done its work. What has nothing
// to do without a window (restoring the display mode, the cursor, the events
// to fetch) does nothing, and the message queue works.
//
// What the web build has is elsewhere: files (posix_files.cpp), the clock
// (web_process.cpp), boxes on the console (web_boxes.cpp), bitmaps
// (web_bitmap.cpp), the sound device (web_audio.cpp), the window class, the
// live windows and the queue (window.cpp, whose system side this file
// gives). The portable tests that run under node call none of these.
// Depends on window_system.h and <emscripten.h> (the clock).
#include "platform/window_system.h"

#include <emscripten.h>

#include <cstdio>

namespace platform {
namespace {

void unavailable(const char* call) {
  std::fprintf(stderr, "talvenhold: %s is not available in this build (the web build has no %s yet)\n", call,
               "window or GL context");
}

}  // namespace

// ---- Window, GL context and message queue ------------------------------------
//
// The system's side of window.cpp (window_system.h). Registering the class
// and making a window fail, so no window is ever live and the calls that
// need one are never reached; the queue works as on the other systems.

void SystemWindowFree::operator()(SystemWindow*) const {}

bool glContextCurrent() { return false; }

void* glProcAddress(const char* name) {
  unavailable(name ? name : "glProcAddress");
  return nullptr;
}

void useOffscreenWindows() { unavailable("useOffscreenWindows"); }

bool systemRegisterClass(const char*) {
  unavailable("registerWindowClass");
  return false;
}

bool systemUnregisterClass() { return true; }

int changeDisplayMode(int, int, int) {
  unavailable("changeDisplayMode");
  return DISP_CHANGE_BADMODE;
}

void restoreDisplayMode() {}

void showCursor(bool) {}

bool systemCreateWindow(NativeWindow&, int, int, int, int, bool) {
  unavailable("createWindow");
  return false;
}

void systemDestroyWindow(NativeWindow&) {}
void systemWindowStep(NativeWindow&, WindowStep) { unavailable("showWindow"); }
void systemShowTitle(NativeWindow&) { unavailable("setWindowText"); }

bool setWindowFullscreen(WindowHandle, bool) {
  unavailable("setWindowFullscreen");
  return false;
}

void drawableSize(WindowHandle, int* width, int* height) {
  if (width) *width = 0;
  if (height) *height = 0;
}

bool systemReleaseDeviceContext(NativeWindow&) { return true; }

int systemChoosePixelFormat(NativeWindow&, const PixelFormatDescriptor&) {
  unavailable("choosePixelFormat");
  return 0;
}

bool systemSetPixelFormat(NativeWindow&, int, const PixelFormatDescriptor&) {
  unavailable("setPixelFormat");
  return false;
}

RenderContext systemCreateContext(NativeWindow&) {
  unavailable("createRenderContext");
  return nullptr;
}

bool systemMakeCurrent(NativeWindow* window, RenderContext) {
  if (window) unavailable("makeCurrent");
  return window == nullptr;  // releasing no context succeeds
}

bool systemDeleteContext(RenderContext) {
  unavailable("deleteRenderContext");
  return false;
}

void systemWaitForDisplay() {}

void systemSwapBuffers(NativeWindow&) { unavailable("swapBuffers"); }

// The page's clock (performance.now, or node's hrtime), in nanoseconds.
int64_t systemMonotonicNs() { return static_cast<int64_t>(emscripten_get_now() * 1e6); }

// A page's main thread cannot sleep; only a paced swap would ask to.
void systemSleepUntilNs(int64_t) { unavailable("the swap pace's sleep"); }

// No window, so nothing of the page's comes in as a message.
void systemPumpMessages() {}

void postMessage(const Message& message) { queueMessage(message); }

void postQuitMessage(int exitCode) { queueMessage({nullptr, WM_QUIT, uintptr_t(uint32_t(exitCode)), 0}); }

intptr_t systemFrameCommand(NativeWindow&, uintptr_t, intptr_t) { return 0; }

}  // namespace platform
