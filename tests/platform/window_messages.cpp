// window_messages.cpp - the window tests' queue watching (window_messages.h).
// Needs: windows
#include "window_messages.h"

#include <chrono>
#include <thread>

namespace windowtest {

using namespace platform;

std::vector<Message> handled;

intptr_t recordingProcedure(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // Recorded before it is answered, so a message the default handling sends in turn lands after
  // the one that caused it.
  handled.push_back({window, message, wParam, lParam});
  switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SIZE:
    case WM_ACTIVATE:
    // Close stops here because the Windows default for it destroys the window.
    case WM_CLOSE: return 0;
    default: return defWindowProc(window, message, wParam, lParam);
  }
}

std::vector<Message> drain(int quietMs) {
  std::vector<Message> taken;
  auto quietSince = std::chrono::steady_clock::now();
  // Each message restarts the wait, so a steady stream keeps this running past quietMs; with 0 the
  // loop ends before reading anything.
  while (std::chrono::steady_clock::now() - quietSince < std::chrono::milliseconds(quietMs)) {
    Message m;
    if (peekMessage(m)) {
      taken.push_back(m);
      quietSince = std::chrono::steady_clock::now();
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  return taken;
}

std::vector<Message> only(const std::vector<Message>& messages, std::initializer_list<uint32_t> kinds) {
  std::vector<Message> kept;
  // A kind listed twice keeps its messages twice, since a match does not end the inner loop.
  for (const Message& m : messages)
    for (uint32_t k : kinds)
      if (m.message == k) kept.push_back(m);
  return kept;
}

// Same flags and depths as demoDescriptor in window_test.cpp, a separate copy to change along with
// this one.
PixelFormatDescriptor programDescriptor() {
  PixelFormatDescriptor d;
  d.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  d.cColorBits = 32;
  d.cDepthBits = 16;
  return d;
}

}  // namespace windowtest
