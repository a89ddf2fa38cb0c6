// window.cpp - opening and closing the GL window, resize, window procedure
// and message pump.
#include "display/window.h"

#include "fixedgl/gl.h"

#include <string>

namespace display {

using namespace platform;

DisplayWindowState DisplayWindow;
InputState WindowInput;

namespace {

constexpr double FieldOfView = 65.0;  // degrees, vertical
constexpr float NearPlane = 0.1f;     // passed widened, as the single-precision value
constexpr double FarPlane = 100.0;
constexpr int DepthBits = 16;

void errorBox(const char* text) { showMessageBox(text, "ERROR", MB_OK | MB_ICONEXCLAMATION); }
void shutdownBox(const char* text) { showMessageBox(text, "SHUTDOWN ERROR", MB_OK | MB_ICONINFORMATION); }

// From the first opening on: double-buffered RGBA for a window, the
// opening's colour bits, 16-bit depth, no alpha, stencil, accumulation or
// auxiliary buffers.
bool descriptorBuilt = false;
PixelFormatDescriptor descriptor;

// Closes what was opened, then shows the failure.
bool failOpening(const char* text) {
  closeDisplayWindow();
  errorBox(text);
  return false;
}

}  // namespace

bool openDisplayWindow(const char* title, int width, int height, int bits, bool fullscreen) {
  DisplayWindow.fullscreen = fullscreen;
  if (!registerWindowClass(WindowClassName, windowProcedure)) {
    errorBox("Failed To Register The Window Class.");
    return false;
  }
  if (DisplayWindow.fullscreen && changeDisplayMode(width, height, bits) != DISP_CHANGE_SUCCESSFUL) {
    const int answer = showMessageBox(
        "The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed Mode Instead?",
        FallbackCaption, MB_YESNO | MB_ICONEXCLAMATION);
    if (answer != IDYES) {
      showMessageBox("Program Will Now Close.", "ERROR", MB_OK | MB_ICONSTOP);
      return false;  // the class stays registered; the process ends soon after
    }
    DisplayWindow.fullscreen = false;
  }
  if (DisplayWindow.fullscreen) showCursor(false);

  // SDL sizes a window by its client area, so no frame adjustment is needed
  // for the client area to be width x height.
  DisplayWindow.window = createWindow(title, 0, 0, width, height, DisplayWindow.fullscreen);
  if (!DisplayWindow.window) return failOpening("Window Creation Error.");

  if (!descriptorBuilt) {
    descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    descriptor.iPixelType = PFD_TYPE_RGBA;
    descriptor.cColorBits = uint8_t(bits);
    descriptor.cDepthBits = DepthBits;
    descriptor.iLayerType = PFD_MAIN_PLANE;
    descriptorBuilt = true;
  }

  DisplayWindow.deviceContext = getDeviceContext(DisplayWindow.window);
  if (!DisplayWindow.deviceContext) return failOpening("Can't Create A GL Device Context.");
  const int format = choosePixelFormat(DisplayWindow.deviceContext, descriptor);
  if (format == 0) return failOpening("Can't Find A Suitable PixelFormat.");
  if (!setPixelFormat(DisplayWindow.deviceContext, format, descriptor))
    return failOpening("Can't Set The PixelFormat.");
  const bool es2 = fixedgl::chosen() == fixedgl::Api::Es2;
  DisplayWindow.renderContext = createRenderContext(DisplayWindow.deviceContext);
  if (!DisplayWindow.renderContext)
    return failOpening(es2 ? "Can't Create An OpenGL ES 2.0 Rendering Context."
                           : "Can't Create A GL Rendering Context.");
  if (!makeCurrent(DisplayWindow.deviceContext, DisplayWindow.renderContext))
    return failOpening("Can't Activate The GL Rendering Context.");
  // The calls the drawing code makes: the context's own, or the layer's
  // shaders over ES 2.0, built now so that a driver that cannot compile
  // them stops the start here, never falling back to another kind.
  std::string layerError;
  if (!fixedgl::startContext(fixedgl::chosen(), glProcAddress, layerError))
    return failOpening(layerError.c_str());
  fixedgl::setFatalHandler(errorBox);

  showWindow(DisplayWindow.window);
  setForegroundWindow(DisplayWindow.window);
  setFocus(DisplayWindow.window);
  // On high-density displays the drawable has more pixels than the window
  // has screen units; the viewport must cover the drawable.
  int drawableWidth = 0, drawableHeight = 0;
  drawableSize(DisplayWindow.window, &drawableWidth, &drawableHeight);
  if (drawableWidth > 0 && drawableHeight > 0)
    resizeViewport(drawableWidth, drawableHeight);
  else
    resizeViewport(width, height);
  return true;
}

void closeDisplayWindow() {
  if (DisplayWindow.fullscreen) {
    restoreDisplayMode();
    showCursor(true);
  }
  if (DisplayWindow.renderContext) {
    if (!makeCurrent(nullptr, nullptr)) shutdownBox("Release Of DC And RC Failed.");
    if (!deleteRenderContext(DisplayWindow.renderContext)) shutdownBox("Release Rendering Context Failed.");
    DisplayWindow.renderContext = nullptr;
    fixedgl::resumeContext(fixedgl::Api::Gl1);  // the layer's context is gone with it
  }
  if (DisplayWindow.deviceContext) {
    if (!releaseDeviceContext(DisplayWindow.window, DisplayWindow.deviceContext))
      shutdownBox("Release Device Context Failed.");
    DisplayWindow.deviceContext = nullptr;
  }
  if (DisplayWindow.window) {
    if (!destroyWindow(DisplayWindow.window)) shutdownBox("Could Not Release hWnd.");
    DisplayWindow.window = nullptr;
  }
  if (!unregisterWindowClass(WindowClassName)) shutdownBox("Could Not Unregister Class.");
}

Viewport pictureViewport(int width, int height) {
  width = width < 1 ? 1 : width;
  height = height < 1 ? 1 : height;
  Viewport v;
  // In 64 bits: a drawable's sides multiplied by the aspect's terms.
  const int64_t w = width, h = height;
  if (w * PictureAspectHeight > h * PictureAspectWidth) {  // wider than 4:3: bars left and right
    v.height = height;
    v.width = int((h * PictureAspectWidth + PictureAspectHeight / 2) / PictureAspectHeight);
  } else {  // taller: bars above and below
    v.width = width;
    v.height = int((w * PictureAspectHeight + PictureAspectWidth / 2) / PictureAspectWidth);
  }
  if (v.width < 1) v.width = 1;
  if (v.height < 1) v.height = 1;
  v.x = (width - v.width) / 2;
  v.y = (height - v.height) / 2;
  return v;
}

void resizeViewport(int width, int height) {
  if (!glContextCurrent()) return;  // a WM_SIZE during creation: opening sets the viewport
  const Viewport v = pictureViewport(width, height);
  glViewport(v.x, v.y, v.width, v.height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(FieldOfView, double(v.width) / double(v.height), double(NearPlane), FarPlane);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

intptr_t windowProcedure(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case WM_ACTIVATE: return 0;
    case WM_SYSCOMMAND:
      if (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER) return 0;
      break;
    case WM_CLOSE: postQuitMessage(0); return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
      // Codes past the table are not keys this program knows; they must not
      // write outside it.
      if (wParam < KeyCount) WindowInput.keys[wParam] = message == WM_KEYDOWN ? 1 : 0;
      if (message == WM_KEYDOWN && wParam == VK_ESCAPE) ++WindowInput.escapePresses;
      return 0;
    case WM_SIZE:
      resizeViewport(int(uint32_t(lParam) & 0xFFFFu), int((uint32_t(lParam) >> 16) & 0xFFFFu));
      return 0;
    default: break;
  }
  return defWindowProc(window, message, wParam, lParam);
}

void pumpMessages() {
  Message message;
  if (!peekMessage(message)) return;
  WindowInput.exitCode = int32_t(uint32_t(message.wParam));
  if (message.message == WM_QUIT) {
    WindowInput.quitRequested = true;
    return;
  }
  // Nothing here reads character messages, so no translation is needed
  // before the dispatch.
  dispatchMessage(message);
}

}  // namespace display
