// web_window.cpp - the system calls of the GL window, its context and the
// message queue in the web build (window_system.h; window.cpp keeps the
// rest): the page's canvas is the window and a WebGL 1 context on it the GL
// context.
//
// The canvas is the one the page hands the module (Module.canvas): the page
// lays it out 4:3 on black, and its drawable is its box in device pixels,
// followed as the page or the full screen resizes it (WM_SIZE). Keys come
// as the window gets them on Windows, but a held key does not repeat: the
// show counts each Escape press as one segment skipped. F switches full
// screen (the browser grants it only soon after a viewer's gesture, so the
// page's script asks for it inside the key's own event). The display's mode
// change is the page's full screen, asked for while the Start click still
// counts as the viewer's gesture; where the browser refuses it the show
// asks whether to go on in the page, as the desktop does where the mode
// cannot be set. The swap is a wait for the browser's next animation frame,
// the program's code returning to the browser and resuming where it was
// (Asyncify, see web_platform.js): the picture is shown then, and the
// browser's pace holds frames to the display's refresh; the swap pace of
// window.cpp still holds them to 60 a second on a faster display.
// Not here: the page's side of all this (web_platform.js), message boxes
// (web_boxes.cpp), the live lists, the pixel formats accepted, the close
// keys and the swap pace (window.cpp).
// Depends on window_system.h, the compiler's <emscripten/html5.h> (the
// WebGL context) and web_platform.js.
#include "platform/window_system.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>

extern "C" {
int talv_web_window_open();
void talv_web_window_close();
void talv_web_window_show(int shown);
void talv_web_window_focus();
void talv_web_set_title(const char* title);
void talv_web_show_cursor(int shown);
void talv_web_drawable(int* width, int* height);
int talv_web_next_event(int* record);
int talv_web_fullscreen(int on);
void talv_web_wait_frame(int shown);
void talv_web_context_refused();
}

namespace platform {

struct SystemWindow {
  int depthBits = 16;  // from the pixel format: the context's depth buffer, when asked for
  bool alpha = false;  // the pixel format asked for alpha bits
};

void SystemWindowFree::operator()(SystemWindow* window) const { delete window; }

namespace {

// The name the page's script gives the canvas for html5.h's calls.
constexpr const char* CanvasTarget = "!talvenhold";

// The deepest pixel a page draws: 8 bits for each of red, green, blue and alpha.
constexpr int MaxPageBits = 32;

// A frame whose tick is this near when its animation frame comes is shown
// at once: waiting for the next animation frame would halve the rate on a
// 60 Hz display, where ticks and animation frames fall together give or
// take the page's own timing.
constexpr int64_t PaceSlackNs = 3000000;

// talv_web_fullscreen's answers: refused, done, and none in this browser.
constexpr int FullscreenRefused = 0;

// One event of the page's (talv_web_next_event's record).
enum EventField { Kind, VirtualKey, Down, AltHeld, EventFields };
constexpr int KeyEvent = 1, SizeEvent = 2;

// The program's window: the one made first.
NativeWindow* firstWindow() { return liveWindows().empty() ? nullptr : liveWindows().front().get(); }

// The context made current here; the page's only contexts are made here,
// and a program under node (the portable tests) has none and no WebGL to ask.
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE currentContext = 0;

EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handleOf(RenderContext context) {
  return static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(reinterpret_cast<intptr_t>(context));
}

}  // namespace

bool glContextCurrent() { return currentContext != 0; }

// Every call of WebGL 1 by its GL name, which is what the layer asks for.
void* glProcAddress(const char* name) { return name ? emscripten_webgl1_get_proc_address(name) : nullptr; }

// A page has one display: its windows are always the page's own canvas.
void useOffscreenWindows() {}

// The class needs nothing of the page; the window needs its canvas.
bool systemRegisterClass(const char*) { return true; }

bool systemUnregisterClass() { return true; }

// The page's full screen stands in for the display's mode, as a
// desktop-sized full screen does under Wayland: the page keeps the picture
// 4:3 on black in it. Set when the browser grants it (inside a viewer's
// gesture: the Start click, which still holds while the show starts), not
// supported when it refuses (no gesture lately, a frame whose page does
// not allow it full screen), and the show then asks its question. Where
// the browser has no full screen at all the page filling the viewport is
// the screen, as a desktop-sized window is under Wayland: no question.
int changeDisplayMode(int width, int height, int bitsPerPixel) {
  if (width < 1 || height < 1 || bitsPerPixel < 1 || bitsPerPixel > MaxPageBits) return DISP_CHANGE_BADMODE;
  return talv_web_fullscreen(1) != FullscreenRefused ? DISP_CHANGE_SUCCESSFUL : DISP_CHANGE_BADMODE;
}

// Leaves the page's full screen, whether the mode's change or F entered it.
void restoreDisplayMode() { talv_web_fullscreen(0); }

void showCursor(bool show) { talv_web_show_cursor(show ? 1 : 0); }

// One window at a time: the page has one canvas for the show.
bool systemCreateWindow(NativeWindow& window, int, int, int, int, bool fullscreen) {
  if (liveWindows().size() > 1 || !talv_web_window_open()) return false;
  window.system.reset(new SystemWindow);
  talv_web_set_title(window.title.c_str());
  if (fullscreen && talv_web_fullscreen(1) == FullscreenRefused) {
    talv_web_window_close();
    return false;
  }
  return true;
}

void systemDestroyWindow(NativeWindow&) {
  talv_web_window_show(0);
  talv_web_window_close();
}

void systemWindowStep(NativeWindow&, WindowStep step) {
  switch (step) {
    case WindowStep::Show: talv_web_window_show(1); return;
    case WindowStep::Foreground: return;  // the page is in front when the viewer clicked it
    case WindowStep::Focus: talv_web_window_focus(); return;
  }
}

void systemShowTitle(NativeWindow& window) { talv_web_set_title(window.title.c_str()); }

bool setWindowFullscreen(WindowHandle window, bool fullscreen) {
  return liveWindow(window) && talv_web_fullscreen(fullscreen ? 1 : 0) != 0;
}

void systemDrawableSize(NativeWindow&, int& width, int& height) { talv_web_drawable(&width, &height); }

bool systemReleaseDeviceContext(NativeWindow&) { return true; }

// WebGL makes one format from any descriptor window.cpp accepts.
int systemChoosePixelFormat(NativeWindow&, const PixelFormatDescriptor&) { return 1; }

bool systemSetPixelFormat(NativeWindow& window, int format, const PixelFormatDescriptor& pfd) {
  if (format != 1) return false;
  window.system->depthBits = pfd.cDepthBits;
  window.system->alpha = pfd.cAlphaBits > 0;
  return true;
}

RenderContext systemCreateContext(NativeWindow& window) {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 1;
  attributes.minorVersion = 0;
  attributes.alpha = window.system->alpha;
  attributes.depth = window.system->depthBits > 0;
  attributes.stencil = false;
  // The desktop's pixel format asks for no multisampling.
  attributes.antialias = false;
  // What is drawn stays after it is shown, as a desktop's depth buffer
  // stays from frame to frame (a frame may draw over the last one's depth),
  // and the picture can be read back after the swap.
  attributes.preserveDrawingBuffer = true;
  attributes.premultipliedAlpha = false;
  attributes.enableExtensionsByDefault = false;
  attributes.failIfMajorPerformanceCaveat = false;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(CanvasTarget, &attributes);
  if (context <= 0) {
    talv_web_context_refused();
    return nullptr;
  }
  return reinterpret_cast<RenderContext>(static_cast<intptr_t>(context));
}

bool systemMakeCurrent(NativeWindow* window, RenderContext context) {
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle = window ? handleOf(context) : 0;
  if (emscripten_webgl_make_context_current(handle) != EMSCRIPTEN_RESULT_SUCCESS) return false;
  currentContext = handle;
  return true;
}

bool systemDeleteContext(RenderContext context) {
  if (handleOf(context) == currentContext) currentContext = 0;
  return emscripten_webgl_destroy_context(handleOf(context)) == EMSCRIPTEN_RESULT_SUCCESS;
}

// The browser shows frames at the display's refresh of its own accord.
void systemWaitForDisplay() {}

void systemSwapBuffers(NativeWindow&) { talv_web_wait_frame(1); }

// The page's clock (performance.now), in nanoseconds.
int64_t systemMonotonicNs() { return static_cast<int64_t>(emscripten_get_now() * 1e6); }

// A page cannot sleep: it waits animation frames until the tick is near.
void systemSleepUntilNs(int64_t deadlineNs) {
  while (deadlineNs - systemMonotonicNs() > PaceSlackNs) talv_web_wait_frame(0);
}

bool systemSleepsEndAtDisplayFrames() { return true; }

void systemPumpMessages() {
  int record[EventFields];
  while (talv_web_next_event(record)) {
    NativeWindow* w = firstWindow();
    if (!w) continue;
    if (record[Kind] == KeyEvent) {
      // A page is told no scan codes: bits 16-23 stay 0.
      queueKey(*w, uint8_t(record[VirtualKey]), record[Down] != 0, false, record[AltHeld] != 0, 0);
    } else if (record[Kind] == SizeEvent) {
      int width = 0, height = 0;
      systemDrawableSize(*w, width, height);
      queueSize(*w, width, height);
    }
  }
}

void postMessage(const Message& message) { queueMessage(message); }

void postQuitMessage(int exitCode) { queueMessage({nullptr, WM_QUIT, uintptr_t(uint32_t(exitCode)), 0}); }

// A page's window has no frame commands.
intptr_t systemFrameCommand(NativeWindow&, uintptr_t, intptr_t) { return 0; }

}  // namespace platform
