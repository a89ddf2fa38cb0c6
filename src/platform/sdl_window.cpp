// sdl_window.cpp - the GL window, its context and the message queue, on SDL2.
//
// Keeps Win32's model: a window class with one procedure, windows made
// hidden and shown later, a pixel format set on the device context, a GL
// context made current, and a queue of WM_* messages that the program takes
// one at a time. SDL's events are turned into those messages when the queue
// is read. Sizes come from the window system where it can tell (X11, EGL):
// SDL reports the size it asked for, and on a display without a window
// manager a full-screen request is never carried out while SDL takes the
// window as screen-sized. Not here: what the messages do (the program's
// window procedure), message boxes (sdl_boxes.cpp).
// Depends on SDL2, the GL subset (fixedgl/gl.h: which kind of context to
// make, the flush at a swap), and X11 and EGL for the real sizes.
#include "platform/platform.h"

#include "platform/frame_pacing.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <time.h>

#include <EGL/egl.h>
#include "fixedgl/gl.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct NativeWindow {
  SDL_Window* sdl = nullptr;  // the SDL window; remade once by setPixelFormat
  std::string title;
  int x = 0, y = 0;             // client area position, screen units
  int width = 0, height = 0;    // client area size, screen units
  Uint32 fullscreenFlag = 0;    // 0, SDL_WINDOW_FULLSCREEN or SDL_WINDOW_FULLSCREEN_DESKTOP
  bool pixelFormatSet = false;  // a window's format is set once, as in Win32
};

namespace {

bool videoStarted = false;  // SDL's video, started by the first registration
bool classRegistered = false;
std::string registeredClass;
WindowProcedure classProcedure = nullptr;
std::vector<std::unique_ptr<NativeWindow>> liveWindows;
std::vector<SDL_GLContext> liveContexts;
std::deque<Message> messageQueue;

// The full-screen mode that changeDisplayMode chose, for the next window.
bool fullscreenModeChosen = false;
bool scaledFullscreen = false;  // Wayland: no mode switch, the compositor scales
SDL_DisplayMode fullscreenMode{};
bool exitHandlerInstalled = false;

FramePacer swapPacer = framePacer(DefaultSwapPace);

// How long a full-screen switch may take the window system before it counts
// as not carried out, and how often its size is looked at meanwhile.
constexpr Uint32 FullscreenWaitMs = 500;
constexpr Uint32 FullscreenLookMs = 10;

int64_t monotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// An absolute deadline: a sleep cut short by a signal resumes towards the
// same moment, and the time spent asleep does not add up into drift.
void sleepUntilNs(int64_t deadlineNs) {
  const timespec until{time_t(deadlineNs / 1000000000), long(deadlineNs % 1000000000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

NativeWindow* live(NativeWindow* window) {
  for (auto& w : liveWindows)
    if (w.get() == window) return window;
  return nullptr;
}

NativeWindow* bySdlId(Uint32 id) {
  for (auto& w : liveWindows)
    if (SDL_GetWindowID(w->sdl) == id) return w.get();
  return nullptr;
}

// A process that ends with a full-screen window still open (an audio
// failure ends it on the spot) must not leave the desktop in the demo's
// display mode: shutting SDL's video down restores it.
void restoreVideoAtExit() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_Quit();
}

// The window's drawable as the window system has it, pixels: the X window's
// size on X11, the EGL surface's where the window draws through EGL (the
// offscreen driver, Wayland). False where neither can tell.
bool realDrawableSize(const NativeWindow& w, int& width, int& height) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(w.sdl, &info) && info.subsystem == SDL_SYSWM_X11) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) return false;
    width = attributes.width;
    height = attributes.height;
    return true;
  }
  const EGLDisplay display = eglGetCurrentDisplay();
  const EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
  EGLint w0 = 0, h0 = 0;
  if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE || SDL_GL_GetCurrentWindow() != w.sdl ||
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
  SDL_GL_GetDrawableSize(w.sdl, &wantedWidth, &wantedHeight);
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

SDL_Window* makeSdlWindow(const NativeWindow& w) {
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
  // An overlapped window has a sizing frame and a maximise box.
  if (w.fullscreenFlag == 0) flags |= SDL_WINDOW_RESIZABLE;
  SDL_Window* sdl = SDL_CreateWindow(w.title.c_str(), w.x, w.y, w.width, w.height, flags);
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
  messageQueue.push_back({window, message, wParam, lParam});
}

constexpr uint32_t AltDownBit = 1u << 29;  // the context code of a key message's lParam

// The key data of a key message's lParam: repeat count 1, scan code in
// bits 16-23, bit 29 while Alt is held, bit 30 when the key was already
// down, bit 31 on release.
intptr_t keyData(const SDL_KeyboardEvent& key) {
  uint32_t bits = 1u | (uint32_t(key.keysym.scancode) & 0xFFu) << 16;
  if (key.keysym.mod & KMOD_ALT) bits |= AltDownBit;
  if (key.repeat || key.type == SDL_KEYUP) bits |= 1u << 30;
  if (key.type == SDL_KEYUP) bits |= 1u << 31;
  return intptr_t(int32_t(bits));
}

void translate(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:  // SIGINT, SIGTERM: ask the window to close, like its close button
      if (!liveWindows.empty()) queue(liveWindows.front().get(), WM_CLOSE, 0, 0);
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
          drawableSize(w, &width, &height);
          queue(w, WM_SIZE, 0, intptr_t((uint32_t(width) & 0xFFFFu) | (uint32_t(height) & 0xFFFFu) << 16));
          return;
        }
        default: return;
      }
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      NativeWindow* w = bySdlId(event.key.windowID);
      // Keys with no window (no focus reported yet) go to the program's window.
      if (!w && event.key.windowID == 0 && !liveWindows.empty()) w = liveWindows.front().get();
      if (!w) return;
      const uint8_t vk = virtualKeyOf(event.key.keysym.sym);
      if (vk == 0) return;
      // Alt and F10 themselves, and whatever is pressed with Alt held, are
      // the system menu's keys: the window sees them as system key messages.
      const bool system = vk == VK_MENU || vk == VK_F10 || (event.key.keysym.mod & KMOD_ALT);
      const bool down = event.type == SDL_KEYDOWN;
      const uint32_t message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
      queue(w, message, vk, keyData(event.key));
      return;
    }
    default: return;
  }
}

}  // namespace

uint8_t virtualKeyOf(int32_t key) {
  if (key >= SDLK_a && key <= SDLK_z) return uint8_t('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return uint8_t('0' + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return uint8_t(VK_F1 + (key - SDLK_F1));
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return uint8_t(VK_NUMPAD0 + 1 + (key - SDLK_KP_1));
  switch (key) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDLK_SCROLLLOCK: return VK_SCROLL;
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_EQUALS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_QUOTE: return VK_OEM_7;
    default: return 0;
  }
}

void useOffscreenWindows() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

bool registerWindowClass(const char* className, WindowProcedure procedure) {
  if (classRegistered || !className || !procedure) return false;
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
  classRegistered = true;
  registeredClass = className;
  classProcedure = procedure;
  return true;
}

bool unregisterWindowClass(const char* className) {
  if (!classRegistered || !className || registeredClass != className || !liveWindows.empty()) return false;
  classRegistered = false;
  classProcedure = nullptr;
  messageQueue.clear();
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
  for (auto& w : liveWindows)
    if (w->fullscreenFlag != 0) {
      SDL_SetWindowFullscreen(w->sdl, 0);
      w->fullscreenFlag = 0;
    }
  fullscreenModeChosen = false;
  scaledFullscreen = false;
}

void showCursor(bool show) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

WindowHandle createWindow(const char* title, int x, int y, int width, int height, bool fullscreen) {
  if (!classRegistered || width <= 0 || height <= 0) return nullptr;
  auto w = std::make_unique<NativeWindow>();
  w->title = title ? title : "";
  w->x = x;
  w->y = y;
  w->width = width;
  w->height = height;
  if (fullscreen)
    w->fullscreenFlag = fullscreenModeChosen ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP;
  w->sdl = makeSdlWindow(*w);
  if (!w->sdl) return nullptr;
  liveWindows.push_back(std::move(w));
  return liveWindows.back().get();
}

bool destroyWindow(WindowHandle window) {
  if (!live(window)) return false;
  SDL_DestroyWindow(window->sdl);
  std::erase_if(messageQueue, [window](const Message& m) { return m.window == window; });
  std::erase_if(liveWindows, [window](const auto& w) { return w.get() == window; });
  return true;
}

void showWindow(WindowHandle window) {
  if (live(window)) SDL_ShowWindow(window->sdl);
}

void setForegroundWindow(WindowHandle window) {
  if (live(window)) SDL_RaiseWindow(window->sdl);
}

void setFocus(WindowHandle window) {
  // Drivers without window managers (offscreen) refuse; the window still
  // gets its keys once the user focuses it.
  if (live(window)) SDL_SetWindowInputFocus(window->sdl);
}

void setWindowText(WindowHandle window, const char* text) {
  if (!live(window)) return;
  window->title = text ? text : "";
  SDL_SetWindowTitle(window->sdl, window->title.c_str());
}

const char* windowText(WindowHandle window) { return live(window) ? window->title.c_str() : ""; }

bool setWindowFullscreen(WindowHandle window, bool fullscreen) {
  if (!live(window)) return false;
  const Uint32 flag = fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
  if (SDL_SetWindowFullscreen(window->sdl, flag) != 0) return false;
  if (!switchCarriedOut(*window)) {
    // Asked back, so that SDL's idea of the window is its real one again.
    SDL_SetWindowFullscreen(window->sdl, window->fullscreenFlag);
    return false;
  }
  window->fullscreenFlag = flag;
  return true;
}

void drawableSize(WindowHandle window, int* width, int* height) {
  int w = 0, h = 0;
  if (live(window) && !realDrawableSize(*window, w, h)) SDL_GL_GetDrawableSize(window->sdl, &w, &h);
  if (width) *width = w;
  if (height) *height = h;
}

DeviceContext getDeviceContext(WindowHandle window) { return live(window); }

bool releaseDeviceContext(WindowHandle window, DeviceContext deviceContext) {
  return live(window) && deviceContext == window;
}

int choosePixelFormat(DeviceContext deviceContext, const PixelFormatDescriptor& pfd) {
  const uint32_t needed = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
  if (!live(deviceContext) || (pfd.dwFlags & needed) != needed) return 0;
  if (pfd.iPixelType != PFD_TYPE_RGBA || pfd.iLayerType != PFD_MAIN_PLANE) return 0;
  if (pfd.cColorBits != 16 && pfd.cColorBits != 24 && pfd.cColorBits != 32) return 0;
  return 1;  // the one format SDL makes from a descriptor
}

bool setPixelFormat(DeviceContext deviceContext, int format, const PixelFormatDescriptor& pfd) {
  NativeWindow* w = live(deviceContext);
  if (!w || w->pixelFormatSet || format != 1 || choosePixelFormat(w, pfd) != 1) return false;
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
  SDL_Window* remade = makeSdlWindow(*w);
  if (!remade) return false;
  SDL_DestroyWindow(w->sdl);
  w->sdl = remade;
  w->pixelFormatSet = true;
  return true;
}

RenderContext createRenderContext(DeviceContext deviceContext) {
  NativeWindow* w = live(deviceContext);
  if (!w || !w->pixelFormatSet) return nullptr;
  SDL_GLContext context = SDL_GL_CreateContext(w->sdl);
  if (context) liveContexts.push_back(context);
  return context;
}

bool makeCurrent(DeviceContext deviceContext, RenderContext renderContext) {
  if (!renderContext) return SDL_GL_MakeCurrent(nullptr, nullptr) == 0;
  NativeWindow* w = live(deviceContext);
  if (!w || std::find(liveContexts.begin(), liveContexts.end(), renderContext) == liveContexts.end())
    return false;
  if (SDL_GL_MakeCurrent(w->sdl, renderContext) != 0) return false;
  // Swaps wait for the display where the driver can: frame-counted effects
  // then run at a display's pace instead of racing.
  SDL_GL_SetSwapInterval(1);
  return true;
}

bool deleteRenderContext(RenderContext renderContext) {
  auto found = std::find(liveContexts.begin(), liveContexts.end(), renderContext);
  if (!renderContext || found == liveContexts.end()) return false;
  liveContexts.erase(found);
  SDL_GL_DeleteContext(renderContext);
  return true;
}

void swapBuffers(DeviceContext deviceContext) {
  if (!live(deviceContext)) return;
  // A swap hands the frame's commands to the driver, as SwapBuffers does.
  // Swapping an offscreen surface does not, and a software driver would
  // then queue frame after frame unbounded, drawing them all at the end.
  glFlush();
  SDL_GL_SwapWindow(deviceContext->sdl);
  const int64_t now = monotonicNs();
  const int64_t wake = paceFrame(swapPacer, now);
  if (wake > now) sleepUntilNs(wake);
}

void setSwapPacing(int framesPerSecond) { swapPacer = framePacer(framesPerSecond); }

bool peekMessage(Message& message) {
  if (SDL_WasInit(SDL_INIT_EVENTS)) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) translate(event);
  }
  if (messageQueue.empty()) return false;
  message = messageQueue.front();
  messageQueue.pop_front();
  return true;
}

void postMessage(const Message& message) { messageQueue.push_back(message); }

void postQuitMessage(int exitCode) { queue(nullptr, WM_QUIT, uintptr_t(uint32_t(exitCode)), 0); }

intptr_t dispatchMessage(const Message& message) {
  if (!classProcedure || !live(message.window)) return 0;
  return classProcedure(message.window, message.message, message.wParam, message.lParam);
}

intptr_t defWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (!classProcedure || !live(window)) return 0;
  if (message == WM_SYSKEYDOWN && wParam == VK_F4 && (uint32_t(lParam) & AltDownBit))
    return classProcedure(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  if (message == WM_SYSCOMMAND && (wParam & 0xFFF0u) == SC_CLOSE)
    return classProcedure(window, WM_CLOSE, 0, 0);
  return 0;
}

}  // namespace platform
