// win32_headless_gl.cpp - the headless context's window and context on
// Windows: a WGL context on a window that is never shown, with the pixel
// format headless_gl.h describes. Its class and window are the test
// support's own, apart from the program's window class.
// Depends on user32, gdi32 and opengl32.
#include "platform/doubles/headless_gl.h"
#include "platform/port.h"

#include "platform/platform.h"

#include "platform/win32/win32.h"

namespace platform {
namespace {

constexpr const char* HeadlessClass = "talvenhold headless GL";

HWND window = nullptr;
HDC dc = nullptr;
HGLRC context = nullptr;

std::string lastError(const char* what) {
  return std::string(what) + " failed (Windows error " + std::to_string(GetLastError()) + ")";
}

}  // namespace

bool systemOpenHeadlessGl(std::string& error) {
  WNDCLASSA wc{};
  wc.style = CS_OWNDC;
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = HeadlessClass;
  if (!RegisterClassA(&wc)) {
    error = lastError("RegisterClass");
    return false;
  }
  // The client area is the context's size: the frame is left out.
  window = CreateWindowExA(0, HeadlessClass, "talvenhold headless", WS_POPUP, 0, 0, HeadlessGlWidth,
                           HeadlessGlHeight, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!window) {
    error = lastError("CreateWindowEx");
    return false;
  }
  dc = GetDC(window);
  PIXELFORMATDESCRIPTOR wanted{};
  wanted.nSize = sizeof wanted;
  wanted.nVersion = 1;
  wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  wanted.iPixelType = PFD_TYPE_RGBA;
  wanted.cColorBits = 24;
  wanted.cDepthBits = 16;
  wanted.iLayerType = PFD_MAIN_PLANE;
  const int format = dc ? ChoosePixelFormat(dc, &wanted) : 0;
  if (format <= 0 || !SetPixelFormat(dc, format, &wanted)) {
    error = lastError("pixel format");
    return false;
  }
  context = wglCreateContext(dc);
  if (!context) {
    error = lastError("wglCreateContext");
    return false;
  }
  return true;
}

bool systemBindHeadlessGl(std::string& error) {
  if (wglMakeCurrent(dc, context)) return true;
  error = lastError("wglMakeCurrent");
  return false;
}

void systemReleaseHeadlessGl() { wglMakeCurrent(nullptr, nullptr); }

}  // namespace platform
