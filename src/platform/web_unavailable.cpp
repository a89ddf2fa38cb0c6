// web_unavailable.cpp - the stand-ins the web build does not have yet: the
// window and its GL context, the message queue, the sound device and the
// bitmap reader. Each call says on standard error that it is not in this
// build and then fails as the system call it stands in for fails (no
// window, no context, no device, no picture), so the program's own failure
// paths run; none pretends to have done its work.
//
// What the web build has is elsewhere: files (posix_files.cpp), the clock
// (web_process.cpp), boxes on the console (web_boxes.cpp). The portable
// tests that run under node call none of these.
// Depends on the C standard library only.
#include "platform/platform.h"

#include <cstdio>

namespace platform {
namespace {

void unavailable(const char* call) {
  std::fprintf(stderr, "talvenhold: %s is not available in this build (the web build has no %s yet)\n", call,
               "window, GL context, sound device or bitmap reader");
}

}  // namespace

// ---- Window, GL context and message queue ------------------------------------

bool glContextCurrent() { return false; }

void* glProcAddress(const char* name) {
  unavailable(name ? name : "glProcAddress");
  return nullptr;
}

void useOffscreenWindows() { unavailable("useOffscreenWindows"); }

bool registerWindowClass(const char*, WindowProcedure) {
  unavailable("registerWindowClass");
  return false;
}

bool unregisterWindowClass(const char*) {
  unavailable("unregisterWindowClass");
  return false;
}

int changeDisplayMode(int, int, int) {
  unavailable("changeDisplayMode");
  return DISP_CHANGE_BADMODE;
}

void restoreDisplayMode() { unavailable("restoreDisplayMode"); }

void showCursor(bool) { unavailable("showCursor"); }

WindowHandle createWindow(const char*, int, int, int, int, bool) {
  unavailable("createWindow");
  return nullptr;
}

bool destroyWindow(WindowHandle) {
  unavailable("destroyWindow");
  return false;
}

void showWindow(WindowHandle) { unavailable("showWindow"); }
void setForegroundWindow(WindowHandle) { unavailable("setForegroundWindow"); }
void setFocus(WindowHandle) { unavailable("setFocus"); }
void setWindowText(WindowHandle, const char*) { unavailable("setWindowText"); }
const char* windowText(WindowHandle) { return ""; }

bool setWindowFullscreen(WindowHandle, bool) {
  unavailable("setWindowFullscreen");
  return false;
}

void drawableSize(WindowHandle, int* width, int* height) {
  if (width) *width = 0;
  if (height) *height = 0;
}

DeviceContext getDeviceContext(WindowHandle) {
  unavailable("getDeviceContext");
  return nullptr;
}

bool releaseDeviceContext(WindowHandle, DeviceContext) {
  unavailable("releaseDeviceContext");
  return false;
}

int choosePixelFormat(DeviceContext, const PixelFormatDescriptor&) {
  unavailable("choosePixelFormat");
  return 0;
}

bool setPixelFormat(DeviceContext, int, const PixelFormatDescriptor&) {
  unavailable("setPixelFormat");
  return false;
}

RenderContext createRenderContext(DeviceContext) {
  unavailable("createRenderContext");
  return nullptr;
}

bool makeCurrent(DeviceContext, RenderContext) {
  unavailable("makeCurrent");
  return false;
}

bool deleteRenderContext(RenderContext) {
  unavailable("deleteRenderContext");
  return false;
}

void swapBuffers(DeviceContext) { unavailable("swapBuffers"); }

// Every test program sets the pace at its start; with no window there is no
// swap to hold to it.
void setSwapPacing(int) {}

bool peekMessage(Message&) { return false; }

void postMessage(const Message&) { unavailable("postMessage"); }
void postQuitMessage(int) { unavailable("postQuitMessage"); }

intptr_t dispatchMessage(const Message&) {
  unavailable("dispatchMessage");
  return 0;
}

intptr_t defWindowProc(WindowHandle, uint32_t, uintptr_t, intptr_t) {
  unavailable("defWindowProc");
  return 0;
}

// ---- Sound device ------------------------------------------------------------

namespace {

uint32_t deviceVersion() { return AudioInterfaceVersion; }

bool deviceInit(int, uint32_t, uint32_t, WindowHandle) {
  unavailable("the sound device");
  return false;
}

bool noDevice() { return false; }
uint32_t noStream(const char*, uint64_t, uint64_t, uint32_t) { return 0; }
bool noPlay(uint32_t, bool, uint32_t) { return false; }
uint32_t noLevel(uint32_t) { return 0; }
bool noVolume(int) { return false; }
bool noFree(uint32_t) { return false; }
void noFreeAll() {}
bool noSeek(uint32_t, double) { return false; }
double noPosition(uint32_t) { return -1.0; }
bool noPause(uint32_t, bool) { return false; }

// Init fails, so nothing after it has a device or a stream to act on.
const AudioBackend noDeviceBackend = {deviceVersion, deviceInit, noDevice,  noStream, noPlay,     noLevel,
                                      noVolume,      noFree,     noFreeAll, noSeek,   noPosition, noPause};

}  // namespace

const AudioBackend& systemAudio() { return noDeviceBackend; }
double systemAudioStreamSeconds(uint32_t) { return -1.0; }
const char* systemAudioFormats() { return "the web build has no sound device yet"; }
bool systemAudioOutputOpen() { return false; }
void useSilentAudioOutput() { unavailable("useSilentAudioOutput"); }

// ---- Bitmap reader -------------------------------------------------------------

std::optional<RgbImage> readBitmap(const char*) {
  unavailable("readBitmap");
  return std::nullopt;
}

}  // namespace platform
