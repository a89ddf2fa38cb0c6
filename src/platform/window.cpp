// window.cpp - the window stand-ins' half that is the same on every system:
// the one window class and its procedure, the live windows and GL
// contexts, the queue peekMessage takes from, which pixel formats a GL
// window accepts, DefWindowProc's close and Alt+F4 handling, and the pace
// that holds swaps to a steady schedule.
// Not here: anything a system does to make, show or draw a window (the
// system calls port.h lists, in sdl/, win32/ and web/).
// Depends on window_system.h and frame_pacing.h.
#include "platform/window_system.h"

#include "platform/frame_pacing.h"

#include <algorithm>
#include <deque>

namespace platform {
namespace {

// The registered class (one at a time) and everything made under it.
struct WindowClass {
  bool registered = false;
  std::string name;
  WindowProcedure procedure = nullptr;
  int procedureDepth = 0;                              // > 0 while the procedure runs
  std::vector<std::unique_ptr<NativeWindow>> windows;  // live, oldest first
  std::vector<RenderContext> contexts;                 // live GL contexts, in making order
  std::deque<Message> queue;                           // what peekMessage hands out next
  FramePacer swapPacer = framePacer(DefaultSwapPace, systemSleepsEndAtDisplayFrames());
};

WindowClass windowClass;

bool liveContext(RenderContext context) {
  return context && std::find(windowClass.contexts.begin(), windowClass.contexts.end(), context) !=
                        windowClass.contexts.end();
}

// Drops a window and the messages still waiting for it.
void forget(NativeWindow* window) {
  std::erase_if(windowClass.queue, [window](const Message& m) { return m.window == window; });
  std::erase_if(windowClass.windows, [window](const auto& w) { return w.get() == window; });
}

// The requests a GL window can meet, on every system alike: a window GL
// draws to, RGBA on the main plane, 16, 24 or 32 colour bits.
bool acceptable(const PixelFormatDescriptor& pfd) {
  const uint32_t needed = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
  return (pfd.dwFlags & needed) == needed && pfd.iPixelType == PFD_TYPE_RGBA &&
         pfd.iLayerType == PFD_MAIN_PLANE &&
         (pfd.cColorBits == 16 || pfd.cColorBits == 24 || pfd.cColorBits == 32);
}

}  // namespace

const std::vector<std::unique_ptr<NativeWindow>>& liveWindows() { return windowClass.windows; }

NativeWindow* liveWindow(WindowHandle window) {
  for (const auto& w : windowClass.windows)
    if (w.get() == window) return window;
  return nullptr;
}

intptr_t callProcedure(NativeWindow& window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  ++windowClass.procedureDepth;
  const intptr_t result = windowClass.procedure(&window, message, wParam, lParam);
  --windowClass.procedureDepth;
  return result;
}

bool insideProcedure() { return windowClass.procedureDepth > 0; }

void queueMessage(const Message& message) { windowClass.queue.push_back(message); }

bool messageWaiting() { return !windowClass.queue.empty(); }

void queueKey(NativeWindow& window, uint8_t virtualKey, bool down, bool repeat, bool altHeld, uint8_t scanCode) {
  const bool system = virtualKey == VK_MENU || virtualKey == VK_F10 || altHeld;
  const uint32_t message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  uint32_t bits = 1u | uint32_t(scanCode) << 16;
  if (altHeld) bits |= AltDownBit;
  if (repeat || !down) bits |= 1u << 30;
  if (!down) bits |= 1u << 31;
  queueMessage({&window, message, virtualKey, intptr_t(int32_t(bits))});
}

void queueSize(NativeWindow& window, int width, int height) {
  const uint32_t size = (uint32_t(width) & 0xFFFFu) | (uint32_t(height) & 0xFFFFu) << 16;
  queueMessage({&window, WM_SIZE, 0, intptr_t(size)});
}

bool registerWindowClass(const char* className, WindowProcedure procedure) {
  if (windowClass.registered || !className || !procedure) return false;
  if (!systemRegisterClass(className)) return false;
  windowClass.registered = true;
  windowClass.name = className;
  windowClass.procedure = procedure;
  return true;
}

bool unregisterWindowClass(const char* className) {
  if (!windowClass.registered || !className || windowClass.name != className || !windowClass.windows.empty())
    return false;
  if (!systemUnregisterClass()) return false;
  windowClass.registered = false;
  windowClass.procedure = nullptr;
  windowClass.queue.clear();
  return true;
}

WindowHandle createWindow(const char* title, int x, int y, int width, int height, bool fullscreen) {
  if (!windowClass.registered || width <= 0 || height <= 0) return nullptr;
  auto made = std::make_unique<NativeWindow>();
  made->title = title ? title : "";
  NativeWindow* window = made.get();
  // Live before the system makes it: Windows' procedure knows it from its
  // first message on.
  windowClass.windows.push_back(std::move(made));
  if (!systemCreateWindow(*window, x, y, width, height, fullscreen)) {
    forget(window);
    return nullptr;
  }
  return window;
}

bool destroyWindow(WindowHandle window) {
  if (!liveWindow(window)) return false;
  systemDestroyWindow(*window);
  forget(window);
  return true;
}

void showWindow(WindowHandle window) {
  if (liveWindow(window)) systemWindowStep(*window, WindowStep::Show);
}

void setForegroundWindow(WindowHandle window) {
  if (liveWindow(window)) systemWindowStep(*window, WindowStep::Foreground);
}

void setFocus(WindowHandle window) {
  if (liveWindow(window)) systemWindowStep(*window, WindowStep::Focus);
}

void setWindowText(WindowHandle window, const char* text) {
  if (!liveWindow(window)) return;
  window->title = text ? text : "";
  systemShowTitle(*window);
}

void drawableSize(WindowHandle window, int* width, int* height) {
  int w = 0, h = 0;
  if (liveWindow(window)) systemDrawableSize(*window, w, h);
  if (width) *width = w;
  if (height) *height = h;
}

const char* windowText(WindowHandle window) { return liveWindow(window) ? window->title.c_str() : ""; }

DeviceContext getDeviceContext(WindowHandle window) { return liveWindow(window); }

bool releaseDeviceContext(WindowHandle window, DeviceContext deviceContext) {
  return liveWindow(window) && deviceContext == window && systemReleaseDeviceContext(*window);
}

int choosePixelFormat(DeviceContext deviceContext, const PixelFormatDescriptor& descriptor) {
  NativeWindow* window = liveWindow(deviceContext);
  if (!window || !acceptable(descriptor)) return 0;
  return systemChoosePixelFormat(*window, descriptor);
}

bool setPixelFormat(DeviceContext deviceContext, int format, const PixelFormatDescriptor& descriptor) {
  NativeWindow* window = liveWindow(deviceContext);
  if (!window || window->pixelFormatSet || format <= 0 || !acceptable(descriptor)) return false;
  if (!systemSetPixelFormat(*window, format, descriptor)) return false;
  window->pixelFormatSet = true;
  return true;
}

RenderContext createRenderContext(DeviceContext deviceContext) {
  NativeWindow* window = liveWindow(deviceContext);
  if (!window || !window->pixelFormatSet) return nullptr;
  const RenderContext context = systemCreateContext(*window);
  if (context) windowClass.contexts.push_back(context);
  return context;
}

bool makeCurrent(DeviceContext deviceContext, RenderContext renderContext) {
  if (!renderContext) return systemMakeCurrent(nullptr, nullptr);
  NativeWindow* window = liveWindow(deviceContext);
  if (!window || !liveContext(renderContext) || !systemMakeCurrent(window, renderContext)) return false;
  // Swaps wait for the display where the driver can: frame-counted effects
  // then run at a display's pace instead of racing.
  systemWaitForDisplay();
  return true;
}

bool deleteRenderContext(RenderContext renderContext) {
  if (!liveContext(renderContext)) return false;
  std::erase(windowClass.contexts, renderContext);
  return systemDeleteContext(renderContext);
}

void swapBuffers(DeviceContext deviceContext) {
  NativeWindow* window = liveWindow(deviceContext);
  if (!window) return;
  systemSwapBuffers(*window);
  const int64_t now = systemMonotonicNs();
  const int64_t wake = paceFrame(windowClass.swapPacer, now);
  if (wake > now) systemSleepUntilNs(wake);
}

void setSwapPacing(int framesPerSecond) {
  windowClass.swapPacer = framePacer(framesPerSecond, systemSleepsEndAtDisplayFrames());
}

bool peekMessage(Message& message) {
  systemPumpMessages();
  if (windowClass.queue.empty()) return false;
  message = windowClass.queue.front();
  windowClass.queue.pop_front();
  return true;
}

intptr_t dispatchMessage(const Message& message) {
  if (!windowClass.procedure || !liveWindow(message.window)) return 0;
  return callProcedure(*message.window, message.message, message.wParam, message.lParam);
}

intptr_t defWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (!windowClass.procedure || !liveWindow(window)) return 0;
  if (message == WM_SYSKEYDOWN && wParam == VK_F4 && (uint32_t(lParam) & AltDownBit))
    return callProcedure(*window, WM_SYSCOMMAND, SC_CLOSE, 0);
  if (message != WM_SYSCOMMAND) return 0;
  if ((wParam & 0xFFF0u) == SC_CLOSE) return callProcedure(*window, WM_CLOSE, 0, 0);
  return systemFrameCommand(*window, wParam, lParam);
}

}  // namespace platform
