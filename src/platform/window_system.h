// window_system.h - the window, GL context and message queue stand-ins of
// platform.h split in two: the half that is the same on every system
// (window.cpp: the window class and its procedure, the live windows and GL
// contexts, the message queue, the pixel formats a GL window accepts, the
// close and Alt+F4 handling, the swap pace), with the records it shares
// with each system's window file (sdl/, win32/, web/), whose calls port.h
// lists. Inside src/platform only; nothing above includes it.
//
// The portable half checks every handle (a window or context that is not
// live is refused before a system call is made), so the system calls are
// only ever given live windows and contexts.
// Depends on platform.h and port.h.
#pragma once

#include "platform/platform.h"
#include "platform/port.h"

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

// ---- Kept by window.cpp for every system -----------------------------------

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

}  // namespace platform
