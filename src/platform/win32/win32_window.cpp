// win32_window.cpp - the system calls of the GL window, its context and the
// message queue, on Win32 and WGL (window_system.h; window.cpp keeps the
// rest).
//
// Each stand-in is the Win32 call it is named after. What differs from a
// plain Win32 program: the messages the platform names (WM_SIZE, WM_ACTIVATE,
// WM_CLOSE) that Windows sends straight to the window procedure are queued
// and handed out by peekMessage, as on Linux, unless they arrive while the
// program's own procedure runs (DefWindowProc turning SC_CLOSE into
// WM_CLOSE), when they go to it at once; everything the platform does not
// name (painting, mouse, non-client hit tests) gets Windows' own default
// handling and never reaches the program. The system menu's modal loop
// (Alt or F10 alone) is not entered: the show must keep running. The
// window is a Unicode one: the program's texts are UTF-8 (the preview's
// title has a middle dot) and reach Windows as UTF-16, whatever the
// system's code page.
// Not here: what the messages do (the program's window procedure), message
// boxes (win32_boxes.cpp), the live lists, the pixel formats accepted, the
// close keys and the swap pace (window.cpp).
// Depends on user32, gdi32, opengl32 and winmm (timer resolution).
#include "platform/window_system.h"

#include "platform/win32/win32.h"
#include <mmsystem.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {

struct SystemWindow {
  HWND hwnd = nullptr;
  HDC dc = nullptr;         // the class's own DC (CS_OWNDC), kept for the window's life
  bool fullscreen = false;  // a full-screen popup, in the chosen mode or the desktop's
  DWORD windowedStyle = 0;  // the style and place to go back to after setWindowFullscreen
  RECT windowedRect{};
};

void SystemWindowFree::operator()(SystemWindow* window) const { delete window; }

namespace {

constexpr DWORD WindowedStyle = WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr DWORD FullscreenStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr UINT TimerResolutionMs = 1;  // the pacing's sleeps are this fine
// CreateWaitableTimerEx's flag for a timer finer than the system tick
// (Windows 10 1803 on); older systems refuse it and get a plain timer.
constexpr DWORD HighResolutionTimer = 0x00000002;

// The class's name as Windows is given it (window.cpp keeps it in UTF-8).
std::wstring registeredClassWide;
bool modeChanged = false;
bool exitHandlerInstalled = false;
bool timerResolutionSet = false;

NativeWindow* byHandle(HWND hwnd) {
  for (const auto& w : liveWindows())
    if (w->system && w->system->hwnd == hwnd) return w.get();
  return nullptr;
}

// A message Windows sent: to the program at once while its procedure runs,
// else queued for peekMessage.
void deliver(NativeWindow& w, UINT message, WPARAM wParam, LPARAM lParam) {
  if (insideProcedure())
    callProcedure(w, message, wParam, lParam);
  else
    queueMessage({&w, message, wParam, lParam});
}

LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    auto* w = static_cast<NativeWindow*>(create->lpCreateParams);
    if (w) w->system->hwnd = hwnd;  // known from the first message on
  }
  NativeWindow* w = byHandle(hwnd);
  // A live window means a registered class with its procedure.
  if (!w) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_SIZE:
    case WM_CLOSE: deliver(*w, message, wParam, lParam); return 0;
    case WM_ACTIVATE:
      deliver(*w, message, LOWORD(wParam), 0);
      // Windows' own handling gives the activated window the keyboard focus.
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_SYSCOMMAND:
      // The screen saver and monitor power-down ask here and need the
      // program's answer now.
      return callProcedure(*w, message, wParam, lParam);
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      // Only when something dispatches Windows' message itself; peekMessage
      // hands keys to the program as they are.
      return callProcedure(*w, message, wParam, lParam);
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

// Posted messages the program takes through peekMessage: keys, the ones
// the platform names, and any of the program's own (WM_USER and up).
bool forProgram(UINT message) {
  switch (message) {
    case WM_SIZE:
    case WM_ACTIVATE:
    case WM_CLOSE:
    case WM_SYSCOMMAND:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: return true;
    default: return message >= WM_USER;
  }
}

// A process that ends with the display in the demo's mode (an audio
// failure ends it on the spot) gives the desktop its own mode back.
void restoreModeAtExit() {
  if (modeChanged) ChangeDisplaySettingsA(nullptr, 0);
}

int64_t performanceFrequency() {
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  return frequency.QuadPart > 0 ? frequency.QuadPart : 1;
}

// WGL_EXT_swap_control's call, where the driver offers it.
using SwapIntervalCall = BOOL(WINAPI*)(int interval);
using ExtensionsCall = const char*(WINAPI*)();

PIXELFORMATDESCRIPTOR win32Descriptor(const PixelFormatDescriptor& pfd) {
  PIXELFORMATDESCRIPTOR d{};
  d.nSize = sizeof d;
  d.nVersion = 1;
  d.dwFlags = pfd.dwFlags;
  d.iPixelType = pfd.iPixelType;
  d.cColorBits = pfd.cColorBits;
  d.cAlphaBits = pfd.cAlphaBits;
  d.cAccumBits = pfd.cAccumBits;
  d.cDepthBits = pfd.cDepthBits;
  d.cStencilBits = pfd.cStencilBits;
  d.cAuxBuffers = pfd.cAuxBuffers;
  d.iLayerType = pfd.iLayerType;
  return d;
}

RECT monitorRect(HWND hwnd) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoA(MonitorFromWindow(hwnd, MONITOR_DEFAULTTOPRIMARY), &info)) return info.rcMonitor;
  return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

}  // namespace

int64_t systemMonotonicNs() {
  static const int64_t frequency = performanceFrequency();
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  // Whole seconds and the rest apart, so the product cannot overflow.
  const int64_t seconds = now.QuadPart / frequency;
  const int64_t rest = now.QuadPart % frequency;
  return seconds * 1000000000 + rest * 1000000000 / frequency;
}

// Sleeps until an absolute moment on the monotonic clock, on a waitable
// timer (never spinning); a wait that ends a little early waits again for
// what is left.
void systemSleepUntilNs(int64_t deadlineNs) {
  static HANDLE timer = [] {
    HANDLE t = CreateWaitableTimerExW(nullptr, nullptr, HighResolutionTimer, TIMER_ALL_ACCESS);
    return t ? t : CreateWaitableTimerW(nullptr, TRUE, nullptr);
  }();
  for (;;) {
    const int64_t left = deadlineNs - systemMonotonicNs();
    if (left <= 0) return;
    if (!timer) {
      Sleep(DWORD((left + 999999) / 1000000));
      continue;
    }
    LARGE_INTEGER due{};
    due.QuadPart = -std::max<int64_t>(1, left / 100);  // relative, 100 ns units
    if (!SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
      Sleep(DWORD((left + 999999) / 1000000));
      continue;
    }
    WaitForSingleObject(timer, INFINITE);
  }
}

bool systemSleepsEndAtDisplayFrames() { return false; }

void systemWaitForDisplay() {
  const auto extensions = reinterpret_cast<ExtensionsCall>(
      reinterpret_cast<void*>(wglGetProcAddress("wglGetExtensionsStringEXT")));
  const char* names = extensions ? extensions() : nullptr;
  if (!names || !std::strstr(names, "WGL_EXT_swap_control")) return;
  const auto interval =
      reinterpret_cast<SwapIntervalCall>(reinterpret_cast<void*>(wglGetProcAddress("wglSwapIntervalEXT")));
  if (interval) interval(1);
}

bool systemRegisterClass(const char* className) {
  const std::wstring name = wideShown(className);
  WNDCLASSW wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;  // a GL window keeps its own DC
  wc.lpfnWndProc = windowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hIcon = LoadIcon(nullptr, IDI_WINLOGO);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = name.c_str();
  if (!RegisterClassW(&wc)) return false;
  // Millisecond sleeps for the pacing, and no screen saver or monitor
  // power-down while the demo runs.
  if (!timerResolutionSet) timerResolutionSet = timeBeginPeriod(TimerResolutionMs) == TIMERR_NOERROR;
  SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED);
  registeredClassWide = name;
  return true;
}

bool systemUnregisterClass() {
  if (!UnregisterClassW(registeredClassWide.c_str(), GetModuleHandleW(nullptr))) return false;
  SetThreadExecutionState(ES_CONTINUOUS);
  if (timerResolutionSet) {
    timeEndPeriod(TimerResolutionMs);
    timerResolutionSet = false;
  }
  return true;
}

int changeDisplayMode(int width, int height, int bitsPerPixel) {
  DEVMODEA mode{};
  mode.dmSize = sizeof mode;
  mode.dmPelsWidth = DWORD(width);
  mode.dmPelsHeight = DWORD(height);
  mode.dmBitsPerPel = DWORD(bitsPerPixel);
  mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
  if (width <= 0 || height <= 0 || bitsPerPixel <= 0 ||
      ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL)
    return DISP_CHANGE_BADMODE;  // every refusal reads as the mode's
  modeChanged = true;
  if (!exitHandlerInstalled) exitHandlerInstalled = std::atexit(restoreModeAtExit) == 0;
  return DISP_CHANGE_SUCCESSFUL;
}

void restoreDisplayMode() {
  ChangeDisplaySettingsA(nullptr, 0);
  modeChanged = false;
}

void showCursor(bool show) {
  // ShowCursor counts: step it until the cursor is in the state asked for.
  if (show)
    while (ShowCursor(TRUE) < 0) {
    }
  else
    while (ShowCursor(FALSE) >= 0) {
    }
}

bool systemCreateWindow(NativeWindow& window, int x, int y, int width, int height, bool fullscreen) {
  window.system.reset(new SystemWindow);
  SystemWindow& w = *window.system;
  w.fullscreen = fullscreen;
  const DWORD style = fullscreen ? FullscreenStyle : WindowedStyle;
  const DWORD exStyle = fullscreen ? WS_EX_APPWINDOW : (WS_EX_APPWINDOW | WS_EX_WINDOWEDGE);
  // The frame around a client area of width x height, its corner at (x, y).
  RECT rect{0, 0, width, height};
  AdjustWindowRectEx(&rect, style, FALSE, exStyle);
  const HWND hwnd = CreateWindowExW(exStyle, registeredClassWide.c_str(), wideShown(window.title).c_str(),
                                    style, x, y, rect.right - rect.left, rect.bottom - rect.top, nullptr,
                                    nullptr, GetModuleHandleW(nullptr), &window);
  w.hwnd = hwnd;
  w.dc = hwnd ? GetDC(hwnd) : nullptr;
  if (hwnd && w.dc) return true;
  if (hwnd) DestroyWindow(hwnd);
  return false;
}

void systemDestroyWindow(NativeWindow& window) { DestroyWindow(window.system->hwnd); }

// Windows keeps showing the windows: what GL draws into a window that is
// not shown is undefined there, and the tools read their frames back from
// the window's own buffer.
void useOffscreenWindows() {}

void systemWindowStep(NativeWindow& window, WindowStep step) {
  const HWND hwnd = window.system->hwnd;
  switch (step) {
    case WindowStep::Show: ShowWindow(hwnd, SW_SHOW); return;
    case WindowStep::Foreground: SetForegroundWindow(hwnd); return;
    case WindowStep::Focus: SetFocus(hwnd); return;
  }
}

void systemShowTitle(NativeWindow& window) {
  SetWindowTextW(window.system->hwnd, wideShown(window.title).c_str());
}

bool setWindowFullscreen(WindowHandle handle, bool fullscreen) {
  if (!liveWindow(handle)) return false;
  SystemWindow* window = handle->system.get();
  if (fullscreen == window->fullscreen) return true;
  const HWND hwnd = window->hwnd;
  const DWORD visible = GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE;
  if (fullscreen) {
    // Over the whole monitor in the desktop's own mode.
    window->windowedStyle = DWORD(GetWindowLongW(hwnd, GWL_STYLE)) & ~WS_VISIBLE;
    GetWindowRect(hwnd, &window->windowedRect);
    const RECT screen = monitorRect(hwnd);
    SetWindowLongW(hwnd, GWL_STYLE, LONG(FullscreenStyle | visible));
    SetWindowPos(hwnd, HWND_TOP, screen.left, screen.top, screen.right - screen.left,
                 screen.bottom - screen.top, SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    RECT client{};
    GetClientRect(hwnd, &client);
    if (client.right != screen.right - screen.left || client.bottom != screen.bottom - screen.top) {
      // Not carried out: the window as it was.
      SetWindowLongW(hwnd, GWL_STYLE, LONG(window->windowedStyle | visible));
      const RECT& r = window->windowedRect;
      SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOOWNERZORDER);
      return false;
    }
  } else {
    const DWORD style = window->windowedStyle ? window->windowedStyle : WindowedStyle;
    SetWindowLongW(hwnd, GWL_STYLE, LONG(style | visible));
    RECT r = window->windowedRect;
    if (r.right <= r.left || r.bottom <= r.top) {  // made full screen: a window of its client size
      RECT client{};
      GetClientRect(hwnd, &client);
      AdjustWindowRectEx(&client, style, FALSE, 0);
      r = RECT{0, 0, client.right - client.left, client.bottom - client.top};
    }
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOOWNERZORDER);
  }
  window->fullscreen = fullscreen;
  return true;
}

void systemDrawableSize(NativeWindow& window, int& width, int& height) {
  RECT client{};
  if (!GetClientRect(window.system->hwnd, &client)) return;
  width = int(client.right - client.left);
  height = int(client.bottom - client.top);
}

bool systemReleaseDeviceContext(NativeWindow& window) {
  // The class's own DC stays with its window: releasing it changes nothing.
  return ReleaseDC(window.system->hwnd, window.system->dc) == 1;
}

int systemChoosePixelFormat(NativeWindow& window, const PixelFormatDescriptor& pfd) {
  const HDC dc = window.system->dc;
  const PIXELFORMATDESCRIPTOR wanted = win32Descriptor(pfd);
  const int format = ChoosePixelFormat(dc, &wanted);
  if (format <= 0) return 0;
  // What Windows picked must still be a GL window format.
  PIXELFORMATDESCRIPTOR picked{};
  if (!DescribePixelFormat(dc, format, sizeof picked, &picked)) return 0;
  const DWORD needed = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
  return (picked.dwFlags & needed) == needed ? format : 0;
}

bool systemSetPixelFormat(NativeWindow& window, int format, const PixelFormatDescriptor& pfd) {
  const PIXELFORMATDESCRIPTOR wanted = win32Descriptor(pfd);
  return SetPixelFormat(window.system->dc, format, &wanted) != 0;
}

RenderContext systemCreateContext(NativeWindow& window) { return wglCreateContext(window.system->dc); }

bool systemMakeCurrent(NativeWindow* window, RenderContext context) {
  return wglMakeCurrent(window ? window->system->dc : nullptr, static_cast<HGLRC>(context)) != 0;
}

bool systemDeleteContext(RenderContext context) { return wglDeleteContext(static_cast<HGLRC>(context)) != 0; }

void systemSwapBuffers(NativeWindow& window) { SwapBuffers(window.system->dc); }

void systemPumpMessages() {
  MSG msg{};
  // Sent messages are handled inside PeekMessage and land in the queue
  // first; the posted one it returns comes after them.
  while (!messageWaiting() && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      queueMessage({nullptr, WM_QUIT, msg.wParam, msg.lParam});
      return;
    }
    NativeWindow* w = byHandle(msg.hwnd);
    if (w && forProgram(msg.message)) {
      queueMessage({w, msg.message, msg.wParam, msg.lParam});
      return;
    }
    if (!msg.hwnd && msg.message >= WM_USER) {  // a thread message of the program's
      queueMessage({nullptr, msg.message, msg.wParam, msg.lParam});
      return;
    }
    DispatchMessageW(&msg);  // painting, the mouse, timers: Windows' own handling
  }
}

void postMessage(const Message& message) {
  NativeWindow* w = liveWindow(message.window);
  if (w && PostMessageW(w->system->hwnd, message.message, message.wParam, message.lParam)) return;
  if (!message.window &&
      PostThreadMessageW(GetCurrentThreadId(), message.message, message.wParam, message.lParam))
    return;
  // A window that is gone, or a full queue: kept in order here, and
  // dispatchMessage then drops what has no live window.
  queueMessage(message);
}

void postQuitMessage(int exitCode) { PostQuitMessage(exitCode); }

intptr_t systemFrameCommand(NativeWindow& window, uintptr_t wParam, intptr_t lParam) {
  const uintptr_t command = wParam & 0xFFF0u;
  if (command == SC_KEYMENU || command == SC_SCREENSAVE || command == SC_MONITORPOWER) return 0;
  // The frame's own commands (minimise, maximise, move, size) as Windows does them.
  return DefWindowProcW(window.system->hwnd, WM_SYSCOMMAND, wParam, lParam);
}

}  // namespace platform
