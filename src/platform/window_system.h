// window_system.h - the window, GL context and message queue stand-ins of
// platform.h split in two: the half that is the same on every system
// (window.cpp: the window class and its procedure, the live windows and GL
// contexts, the message queue, the pixel formats a GL window accepts, the
// close and Alt+F4 handling, the swap pace) and the calls each system's
// window file gives it (sdl_window.cpp, win32_window.cpp, web_window.cpp), declared here.
// Inside src/platform only; nothing above includes it.
//
// The portable half checks every handle (a window or context that is not
// live is refused before a system call is made), so the system calls below
// are only ever given live windows and contexts.
// Depends on platform.h.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The system's own part of a window (its SDL window, or its HWND and DC),
// defined by the system's window file, which also frees it.
struct SystemWindow;
struct SystemWindowFree {
  void operator()(SystemWindow* window) const;
};

// A window made by createWindow.
struct NativeWindow {
  std::string title;                                       // as last set, UTF-8
  bool pixelFormatSet = false;                             // a window's format is set once, as Win32 allows
  std::unique_ptr<SystemWindow, SystemWindowFree> system;  // made by systemCreateWindow
};

// The context code of a key message's lParam: set while Alt is held.
constexpr uint32_t AltDownBit = 1u << 29;

// ---- Kept by window.cpp for both systems -----------------------------------

// The live windows, oldest first.
const std::vector<std::unique_ptr<NativeWindow>>& liveWindows();
// The window when it is live, else null.
NativeWindow* liveWindow(WindowHandle window);
// Runs the class's procedure for a message to a live window.
intptr_t callProcedure(NativeWindow& window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// True while the class's procedure runs (a message sent then goes to it at once).
bool insideProcedure();
// Appends to the queue peekMessage takes from; true while a message waits there.
void queueMessage(const Message& message);
bool messageWaiting();

// A key's press or release as the window gets it on Windows: WM_KEYDOWN and
// WM_KEYUP, or WM_SYSKEYDOWN and WM_SYSKEYUP for Alt and F10 themselves and
// for whatever is pressed with Alt held (the system menu's keys); lParam
// with repeat count 1, the scan code in bits 16-23, AltDownBit while Alt is
// held, bit 30 when the key was already down (a repeat, or any release) and
// bit 31 on release. Queued for the window.
void queueKey(NativeWindow& window, uint8_t virtualKey, bool down, bool repeat, bool altHeld, uint8_t scanCode);
// WM_SIZE with the drawable's new size (width in the low 16 bits of lParam,
// height in the high 16), queued for the window.
void queueSize(NativeWindow& window, int width, int height);

// ---- Given by each system's window file ------------------------------------

// RegisterClass's and UnregisterClass's own part (the name and procedure
// are checked and kept by window.cpp). False when the system refuses.
bool systemRegisterClass(const char* className);
bool systemUnregisterClass();

// Makes the system's part of a window that is already live (its title
// set): hidden, its client area width x height at (x, y), full screen in
// the chosen mode when `fullscreen`. False (the window is then forgotten)
// when the system cannot make it.
bool systemCreateWindow(NativeWindow& window, int x, int y, int width, int height, bool fullscreen);
// DestroyWindow's system part; the window is forgotten after it.
void systemDestroyWindow(NativeWindow& window);

// The steps that bring a window before the viewer.
enum class WindowStep {
  Show,        // ShowWindow (SW_SHOW)
  Foreground,  // SetForegroundWindow
  Focus,       // SetFocus
};
void systemWindowStep(NativeWindow& window, WindowStep step);
// Shows the window's title as it now stands.
void systemShowTitle(NativeWindow& window);
// The drawable's size in pixels as the system has it now; left as given
// (0 x 0) where the system cannot tell.
void systemDrawableSize(NativeWindow& window, int& width, int& height);
// ReleaseDC's system part.
bool systemReleaseDeviceContext(NativeWindow& window);

// ChoosePixelFormat and SetPixelFormat for a descriptor window.cpp has
// accepted; setting is asked once per window.
int systemChoosePixelFormat(NativeWindow& window, const PixelFormatDescriptor& descriptor);
bool systemSetPixelFormat(NativeWindow& window, int format, const PixelFormatDescriptor& descriptor);

// wglCreateContext, wglMakeCurrent (null, null releases the current
// context) and wglDeleteContext; null or false when the system refuses.
RenderContext systemCreateContext(NativeWindow& window);
bool systemMakeCurrent(NativeWindow* window, RenderContext context);
bool systemDeleteContext(RenderContext context);
// Makes swaps of the current context wait for the display where the driver
// can (a swap interval of 1).
void systemWaitForDisplay();

// SwapBuffers itself; the pace is kept by window.cpp.
void systemSwapBuffers(NativeWindow& window);
// A monotonic clock in nanoseconds, and a sleep until a moment on it (never
// spinning; a wait cut short waits again for what is left).
int64_t systemMonotonicNs();
void systemSleepUntilNs(int64_t deadlineNs);

// Brings what the system has for the program into the queue (SDL's events,
// Windows' messages), without waiting.
void systemPumpMessages();

// DefWindowProc for a WM_SYSCOMMAND other than SC_CLOSE (the frame's own
// commands on Windows); 0 where the system has none.
intptr_t systemFrameCommand(NativeWindow& window, uintptr_t wParam, intptr_t lParam);

}  // namespace platform
