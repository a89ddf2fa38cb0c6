// win32_headless_gl.cpp - the headless context on Windows: a WGL context
// drawing into a framebuffer object of the size and buffers headless_gl.h
// describes, as capture's surface draws. A window's pixels are the
// window's only while it is shown and uncovered (a hidden window's are
// kept by Wine, not promised by Windows), so the window here only carries
// the pixel format the context is made for, and is tiny.
// Not here: the program's own windows (win32_window.cpp).
// Depends on user32, gdi32, opengl32, and framebuffer objects, looked up in
// the context (fixedgl/framebuffers.h) since opengl32 exports only GL 1.1.
#include "platform/doubles/headless_gl.h"
#include "platform/port.h"

#include "fixedgl/framebuffers.h"
#include "platform/platform.h"

#include "platform/win32/win32.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace platform {
namespace {

constexpr const char* HeadlessClass = "talvenhold headless GL";
constexpr int CarrierSide = 1;  // pixels: the window is never drawn into

struct Headless {
  HWND window = nullptr;
  HDC dc = nullptr;
  HGLRC context = nullptr;
  void(FIXEDGL_APIENTRY* bindFramebuffer)(GLenum, GLuint) = nullptr;  // of the context, for each bind
  GLuint framebuffer = 0;                                              // what the context draws into
};
Headless headless;

std::string lastError(const char* what) {
  return std::string(what) + " failed (Windows error " + std::to_string(GetLastError()) + ")";
}

// The context's framebuffer: 8-bit RGB without alpha, 16-bit depth, no
// stencil, HeadlessGlWidth x HeadlessGlHeight. Needs the context current.
bool makeFramebuffer(std::string& error) {
  fixedgl::FramebufferCalls gl;
  if (!fixedgl::framebufferCalls(glProcAddress, gl)) {
    error = "this GL has no framebuffer objects to draw into";
    return false;
  }
  GLuint colour = 0, depth = 0;
  gl.genRenderbuffers(1, &colour);
  gl.genRenderbuffers(1, &depth);
  gl.bindRenderbuffer(GL_RENDERBUFFER, colour);
  gl.renderbufferStorage(GL_RENDERBUFFER, GL_RGB8, HeadlessGlWidth, HeadlessGlHeight);
  gl.bindRenderbuffer(GL_RENDERBUFFER, depth);
  gl.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, HeadlessGlWidth, HeadlessGlHeight);
  gl.bindRenderbuffer(GL_RENDERBUFFER, 0);
  gl.genFramebuffers(1, &headless.framebuffer);
  gl.bindFramebuffer(GL_FRAMEBUFFER, headless.framebuffer);
  gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  if (gl.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    error = "this GL cannot draw an " + std::to_string(HeadlessGlWidth) + " x " +
            std::to_string(HeadlessGlHeight) + " framebuffer object";
    return false;
  }
  headless.bindFramebuffer = gl.bindFramebuffer;
  // GL sets the first viewport and scissor box to the window's size; the
  // framebuffer's stands in for it.
  glViewport(0, 0, HeadlessGlWidth, HeadlessGlHeight);
  glScissor(0, 0, HeadlessGlWidth, HeadlessGlHeight);
  return true;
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
  headless.window = CreateWindowExA(0, HeadlessClass, "talvenhold headless", WS_POPUP, 0, 0, CarrierSide,
                                    CarrierSide, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!headless.window) {
    error = lastError("CreateWindowEx");
    return false;
  }
  headless.dc = GetDC(headless.window);
  PIXELFORMATDESCRIPTOR wanted{};
  wanted.nSize = sizeof wanted;
  wanted.nVersion = 1;
  wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  wanted.iPixelType = PFD_TYPE_RGBA;
  wanted.cColorBits = 24;
  wanted.cDepthBits = 16;
  wanted.iLayerType = PFD_MAIN_PLANE;
  const int format = headless.dc ? ChoosePixelFormat(headless.dc, &wanted) : 0;
  if (format <= 0 || !SetPixelFormat(headless.dc, format, &wanted)) {
    error = lastError("pixel format");
    return false;
  }
  headless.context = wglCreateContext(headless.dc);
  if (!headless.context) {
    error = lastError("wglCreateContext");
    return false;
  }
  if (!wglMakeCurrent(headless.dc, headless.context)) {
    error = lastError("wglMakeCurrent");
    return false;
  }
  const bool made = makeFramebuffer(error);
  wglMakeCurrent(nullptr, nullptr);
  return made;
}

bool systemBindHeadlessGl(std::string& error) {
  if (!wglMakeCurrent(headless.dc, headless.context)) {
    error = lastError("wglMakeCurrent");
    return false;
  }
  // Bound again on every bind: code that drew into a framebuffer of its own
  // and went back to 0 would otherwise leave the context on the window.
  headless.bindFramebuffer(GL_FRAMEBUFFER, headless.framebuffer);
  return true;
}

void systemReleaseHeadlessGl() { wglMakeCurrent(nullptr, nullptr); }

bool makeHeadlessGlCurrent(fixedgl::Api api, std::string& error) {
  if (api == fixedgl::Api::Gl1) return makeHeadlessGlCurrent(error);
  error = "the Windows build draws with OpenGL 1.x only";
  return false;
}

}  // namespace platform
