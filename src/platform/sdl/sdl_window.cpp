// sdl_window.cpp - the system calls of the GL window, its context and the
// message queue, on SDL2 (window_system.h; window.cpp keeps the rest).
//
// Keeps Win32's model: a window class with one procedure, windows made
// hidden and shown later, a pixel format set on the device context, a GL
// context made current, and a queue of WM_* messages that the program takes
// one at a time. SDL's events are turned into those messages when the queue
// is read. Sizes come from the window system where it can tell (X11, EGL):
// SDL reports the size it asked for, and on a display without a window
// manager a full-screen request is never carried out while SDL takes the
// window as screen-sized. Not here: what the messages do (the program's
// window procedure), message boxes (sdl_boxes.cpp), the live lists, the
// pixel formats accepted, the close keys and the swap pace (window.cpp).
// Depends on SDL2, the GL subset (fixedgl/gl.h: which kind of context to
// make, the flush at a swap), and X11 and EGL for the real sizes.
#include "platform/sdl/sdl_keys.h"
#include "platform/window_system.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <time.h>

#include <EGL/egl.h>
#include "fixedgl/gl.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {

struct SystemWindow {
  SDL_Window* sdl = nullptr;  // the SDL window; remade once by setPixelFormat
  int x = 0, y = 0;           // client area position, screen units
  int width = 0, height = 0;  // client area size, screen units
  Uint32 fullscreenFlag = 0;  // 0, SDL_WINDOW_FULLSCREEN or SDL_WINDOW_FULLSCREEN_DESKTOP
};

void SystemWindowFree::operator()(SystemWindow* window) const { delete window; }

namespace {

bool videoStarted = false;  // SDL's video, started by the first registration

// The full-screen mode that changeDisplayMode chose, for the next window.
bool fullscreenModeChosen = false;
bool scaledFullscreen = false;  // Wayland: no mode switch, the compositor scales
SDL_DisplayMode fullscreenMode{};
bool exitHandlerInstalled = false;

// How long a full-screen switch may take the window system before it counts
// as not carried out, and how often its size is looked at meanwhile.
constexpr Uint32 FullscreenWaitMs = 500;
constexpr Uint32 FullscreenLookMs = 10;

SDL_Window* sdlOf(const NativeWindow& window) { return window.system->sdl; }

NativeWindow* bySdlId(Uint32 id) {
  for (const auto& w : liveWindows())
    if (SDL_GetWindowID(sdlOf(*w)) == id) return w.get();
  return nullptr;
}

// The program's window: the one made first.
NativeWindow* firstWindow() { return liveWindows().empty() ? nullptr : liveWindows().front().get(); }

// A process that ends with a full-screen window still open (an audio
// failure ends it on the spot) must not leave the desktop in the demo's
// display mode: shutting SDL's video down restores it.
void restoreVideoAtExit() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_Quit();
}

// The window's drawable as the window system has it, pixels: the X window's
// size on X11, the EGL surface's where the window draws through EGL (the
// offscreen driver). False where neither can tell, and on Wayland, where
// SDL's own size is the real one: SDL resizes the surface when the
// compositor configures the window, while EGL reports the new size only
// after the next swap, so asking EGL during a resize gives the old size.
bool realDrawableSize(const NativeWindow& w, int& width, int& height) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  const bool known = SDL_GetWindowWMInfo(sdlOf(w), &info) == SDL_TRUE;
  if (known && info.subsystem == SDL_SYSWM_WAYLAND) return false;
  if (known && info.subsystem == SDL_SYSWM_X11) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) return false;
    width = attributes.width;
    height = attributes.height;
    return true;
  }
  const EGLDisplay display = eglGetCurrentDisplay();
  const EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
  EGLint w0 = 0, h0 = 0;
  if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE || SDL_GL_GetCurrentWindow() != sdlOf(w) ||
      !eglQuerySurface(display, surface, EGL_WIDTH, &w0) ||
      !eglQuerySurface(display, surface, EGL_HEIGHT, &h0))
    return false;
  width = w0;
  height = h0;
  return true;
}

// After a full-screen switch: true once the real drawable has the size SDL
// now gives the window, false when it has not within FullscreenWaitMs (the
// display did not carry the switch out). True where the size cannot be told.
bool switchCarriedOut(const NativeWindow& w) {
  int wantedWidth = 0, wantedHeight = 0;
  SDL_GL_GetDrawableSize(sdlOf(w), &wantedWidth, &wantedHeight);
  const Uint32 start = SDL_GetTicks();
  for (;;) {
    int width = 0, height = 0;
    if (!realDrawableSize(w, width, height)) return true;
    if (width == wantedWidth && height == wantedHeight) return true;
    if (SDL_GetTicks() - start >= FullscreenWaitMs) return false;
    SDL_Delay(FullscreenLookMs);
    SDL_PumpEvents();  // a compositor's resize arrives as events
  }
}

SDL_Window* makeSdlWindow(const NativeWindow& window) {
  const SystemWindow& w = *window.system;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
  // An overlapped window has a sizing frame and a maximise box.
  if (w.fullscreenFlag == 0) flags |= SDL_WINDOW_RESIZABLE;
  SDL_Window* sdl = SDL_CreateWindow(window.title.c_str(), w.x, w.y, w.width, w.height, flags);
  if (!sdl || w.fullscreenFlag == 0) return sdl;
  if (w.fullscreenFlag == SDL_WINDOW_FULLSCREEN && SDL_SetWindowDisplayMode(sdl, &fullscreenMode) != 0) {
    SDL_DestroyWindow(sdl);
    return nullptr;
  }
  if (SDL_SetWindowFullscreen(sdl, w.fullscreenFlag) != 0) {
    SDL_DestroyWindow(sdl);
    return nullptr;
  }
  return sdl;
}

void queue(NativeWindow* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  queueMessage({window, message, wParam, lParam});
}

void translate(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:  // SIGINT, SIGTERM: ask the window to close, like its close button
      if (NativeWindow* w = firstWindow()) queue(w, WM_CLOSE, 0, 0);
      return;
    case SDL_WINDOWEVENT: {
      NativeWindow* w = bySdlId(event.window.windowID);
      if (!w) return;
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: queue(w, WM_CLOSE, 0, 0); return;
        case SDL_WINDOWEVENT_FOCUS_GAINED: queue(w, WM_ACTIVATE, WA_ACTIVE, 0); return;
        case SDL_WINDOWEVENT_FOCUS_LOST: queue(w, WM_ACTIVATE, WA_INACTIVE, 0); return;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          int width = 0, height = 0;
          systemDrawableSize(*w, width, height);
          queueSize(*w, width, height);
          return;
        }
        default: return;
      }
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      NativeWindow* w = bySdlId(event.key.windowID);
      // Keys with no window (no focus reported yet) go to the program's window.
      if (!w && event.key.windowID == 0) w = firstWindow();
      if (!w) return;
      const uint8_t vk = virtualKeyOf(event.key.keysym.sym);
      if (vk == 0) return;
      queueKey(*w, vk, event.type == SDL_KEYDOWN, event.key.repeat != 0, (event.key.keysym.mod & KMOD_ALT) != 0,
               uint8_t(event.key.keysym.scancode & 0xFF));
      return;
    }
    default: return;
  }
}

}  // namespace

void useOffscreenWindows() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

bool systemRegisterClass(const char*) {
  // A window's close button must arrive as WM_CLOSE only, not also as
  // SDL's quit event.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  if (!videoStarted) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    // The GL driver stays loaded as long as video is up: SDL would unload
    // it with the last GL window, and load it again for the next one.
    SDL_GL_LoadLibrary(nullptr);
    videoStarted = true;
  }
  SDL_DisableScreenSaver();  // no screen saver or monitor power-down while the demo runs
  return true;
}

bool systemUnregisterClass() {
  SDL_EnableScreenSaver();
  // SDL's video and the GL driver stay up until the process ends: the
  // desktop's mode is already back (destroying a full-screen window restores
  // it), and unloading the driver gains a process about to end nothing.
  return true;
}

int changeDisplayMode(int width, int height, int bitsPerPixel) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return DISP_CHANGE_BADMODE;
  fullscreenModeChosen = false;
  scaledFullscreen = false;
  const int count = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode{};
    if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
    if (mode.w == width && mode.h == height && int(SDL_BYTESPERPIXEL(mode.format)) * 8 == bitsPerPixel) {
      fullscreenMode = mode;  // modes come highest refresh first, as Windows picks by default
      fullscreenModeChosen = true;
      break;
    }
  }
  // Wayland cannot switch modes: the modes it lists are emulated by scaling
  // an 800 x 600 buffer to the whole output, which stretches the picture to
  // the desktop's shape. A desktop-sized full screen instead lets the
  // program keep its picture 4:3 with bars beside it.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::strcmp(driver, "wayland") == 0) {
    fullscreenModeChosen = false;
    scaledFullscreen = true;
  }
  if (!fullscreenModeChosen && !scaledFullscreen) return DISP_CHANGE_BADMODE;
  if (!exitHandlerInstalled) exitHandlerInstalled = std::atexit(restoreVideoAtExit) == 0;
  return DISP_CHANGE_SUCCESSFUL;
}

void restoreDisplayMode() {
  for (const auto& w : liveWindows())
    if (w->system->fullscreenFlag != 0) {
      SDL_SetWindowFullscreen(sdlOf(*w), 0);
      w->system->fullscreenFlag = 0;
    }
  fullscreenModeChosen = false;
  scaledFullscreen = false;
}

void showCursor(bool show) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

bool systemCreateWindow(NativeWindow& window, int x, int y, int width, int height, bool fullscreen) {
  window.system.reset(new SystemWindow);
  SystemWindow& w = *window.system;
  w.x = x;
  w.y = y;
  w.width = width;
  w.height = height;
  if (fullscreen)
    w.fullscreenFlag = fullscreenModeChosen ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP;
  w.sdl = makeSdlWindow(window);
  return w.sdl != nullptr;
}

void systemDestroyWindow(NativeWindow& window) { SDL_DestroyWindow(sdlOf(window)); }

void systemWindowStep(NativeWindow& window, WindowStep step) {
  switch (step) {
    case WindowStep::Show: SDL_ShowWindow(sdlOf(window)); return;
    case WindowStep::Foreground: SDL_RaiseWindow(sdlOf(window)); return;
    case WindowStep::Focus:
      // Drivers without window managers (offscreen) refuse; the window
      // still gets its keys once the user focuses it.
      SDL_SetWindowInputFocus(sdlOf(window));
      return;
  }
}

void systemShowTitle(NativeWindow& window) { SDL_SetWindowTitle(sdlOf(window), window.title.c_str()); }

bool setWindowFullscreen(WindowHandle window, bool fullscreen) {
  if (!liveWindow(window)) return false;
  SystemWindow& w = *window->system;
  const Uint32 flag = fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
  if (SDL_SetWindowFullscreen(w.sdl, flag) != 0) return false;
  if (!switchCarriedOut(*window)) {
    // Asked back, so that SDL's idea of the window is its real one again.
    SDL_SetWindowFullscreen(w.sdl, w.fullscreenFlag);
    return false;
  }
  w.fullscreenFlag = flag;
  return true;
}

void systemDrawableSize(NativeWindow& window, int& width, int& height) {
  if (!realDrawableSize(window, width, height)) SDL_GL_GetDrawableSize(sdlOf(window), &width, &height);
}

// The device context is the window itself; nothing is held to release.
bool systemReleaseDeviceContext(NativeWindow&) { return true; }

// SDL makes one format from any descriptor window.cpp accepts.
int systemChoosePixelFormat(NativeWindow&, const PixelFormatDescriptor&) { return 1; }

bool systemSetPixelFormat(NativeWindow& window, int format, const PixelFormatDescriptor& pfd) {
  if (format != 1) return false;
  const bool sixteen = pfd.cColorBits == 16;
  const int accum = pfd.cAccumBits / 4;
  const bool es2 = fixedgl::chosen() == fixedgl::Api::Es2;
  SDL_GL_ResetAttributes();
  const std::pair<SDL_GLattr, int> attributes[] = {
      {SDL_GL_RED_SIZE, sixteen ? 5 : 8},
      {SDL_GL_GREEN_SIZE, sixteen ? 6 : 8},
      {SDL_GL_BLUE_SIZE, sixteen ? 5 : 8},
      {SDL_GL_ALPHA_SIZE, pfd.cAlphaBits},
      {SDL_GL_DEPTH_SIZE, pfd.cDepthBits},
      {SDL_GL_STENCIL_SIZE, pfd.cStencilBits},
      {SDL_GL_ACCUM_RED_SIZE, accum},
      {SDL_GL_ACCUM_GREEN_SIZE, accum},
      {SDL_GL_ACCUM_BLUE_SIZE, accum},
      {SDL_GL_ACCUM_ALPHA_SIZE, 0},
      {SDL_GL_DOUBLEBUFFER, (pfd.dwFlags & PFD_DOUBLEBUFFER) ? 1 : 0},
      // GL 1.1 calls, or ES 2.0 for the layer drawing them with shaders.
      {SDL_GL_CONTEXT_PROFILE_MASK, es2 ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_COMPATIBILITY},
  };
  for (const auto& [attribute, value] : attributes)
    if (SDL_GL_SetAttribute(attribute, value) != 0) return false;
  if (es2 && (SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2) != 0 ||
              SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0) != 0))
    return false;
  // SDL chose the window's visual when it made it: make it again, still
  // hidden, so that the visual is the one asked for.
  SDL_Window* remade = makeSdlWindow(window);
  if (!remade) return false;
  SDL_DestroyWindow(window.system->sdl);
  window.system->sdl = remade;
  return true;
}

RenderContext systemCreateContext(NativeWindow& window) { return SDL_GL_CreateContext(sdlOf(window)); }

bool systemMakeCurrent(NativeWindow* window, RenderContext context) {
  return SDL_GL_MakeCurrent(window ? sdlOf(*window) : nullptr, context) == 0;
}

bool systemDeleteContext(RenderContext context) {
  SDL_GL_DeleteContext(context);
  return true;
}

void systemWaitForDisplay() { SDL_GL_SetSwapInterval(1); }

void systemSwapBuffers(NativeWindow& window) {
  // A swap hands the frame's commands to the driver, as SwapBuffers does.
  // Swapping an offscreen surface does not, and a software driver would
  // then queue frame after frame unbounded, drawing them all at the end.
  glFlush();
  SDL_GL_SwapWindow(sdlOf(window));
}

int64_t systemMonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// An absolute deadline: a sleep cut short by a signal resumes towards the
// same moment, and the time spent asleep does not add up into drift.
void systemSleepUntilNs(int64_t deadlineNs) {
  const timespec until{time_t(deadlineNs / 1000000000), long(deadlineNs % 1000000000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

bool systemSleepsEndAtDisplayFrames() { return false; }

void systemPumpMessages() {
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) translate(event);
}

void postMessage(const Message& message) { queueMessage(message); }

void postQuitMessage(int exitCode) { queue(nullptr, WM_QUIT, uintptr_t(uint32_t(exitCode)), 0); }

// Linux windows have no frame commands of their own.
intptr_t systemFrameCommand(NativeWindow&, uintptr_t, intptr_t) { return 0; }

}  // namespace platform
