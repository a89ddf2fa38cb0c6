// The display window on SDL's offscreen driver: opening with the windowed
// fallback, closing, the viewport and projection, the window procedure's
// table and the one-message pump.
// Needs: offscreen-windows
#include "display/window.h"
#include "platform/doubles/doubles.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

using namespace display;
using namespace platform;
using platform::doubles::BoxRecorder;

namespace {

constexpr char Question[] =
    "The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed Mode Instead?";

void resetWindowState() {
  WindowInput = InputState{};
  DisplayWindow.fullscreen = true;
  Message m;
  while (peekMessage(m)) {
  }
}

std::array<GLint, 4> viewport() {
  std::array<GLint, 4> v{};
  glGetIntegerv(GL_VIEWPORT, v.data());
  return v;
}

// The projection's two scale entries: f / aspect and f, f = cot(fov / 2).
void expectProjection(double aspect) {
  GLfloat m[16];
  glGetFloatv(GL_PROJECTION_MATRIX, m);
  const double f = 1.0 / std::tan(65.0 / 2.0 * M_PI / 180.0);
  EXPECT_NEAR(m[0], f / aspect, 1e-5);
  EXPECT_NEAR(m[5], f, 1e-5);
  const double nearPlane = double(0.1f), farPlane = 100.0;
  EXPECT_NEAR(m[10], (farPlane + nearPlane) / (nearPlane - farPlane), 1e-6);
  EXPECT_NEAR(m[14], 2.0 * farPlane * nearPlane / (nearPlane - farPlane), 1e-6);
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
}

// An open display window (windowed: the offscreen driver offers no 800 x
// 600 mode, and the recorder answers the question with Yes).
class OpenWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    resetWindowState();
    ASSERT_TRUE(openDisplayWindow("quorvane :: talvenhold", 800, 600, 32, true));
    boxes.boxes().clear();
  }
  void TearDown() override {
    closeDisplayWindow();
    EXPECT_TRUE(boxes.boxes().empty());
    resetWindowState();
  }
  BoxRecorder boxes;
};

}  // namespace

TEST(DisplayWindowOpening, FallsBackToAWindowWhenTheModeIsMissingAndTheViewerAgrees) {
  resetWindowState();
  BoxRecorder boxes;
  ASSERT_TRUE(openDisplayWindow("quorvane :: talvenhold", 800, 600, 32, true));
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, Question);
  EXPECT_EQ(boxes.boxes()[0].caption, "Tavu GL");
  EXPECT_EQ(boxes.boxes()[0].flags, MB_YESNO | MB_ICONEXCLAMATION);
  EXPECT_FALSE(DisplayWindow.fullscreen);
  EXPECT_TRUE(glContextCurrent());
  EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 800, 600}));
  expectProjection(800.0 / 600.0);

  closeDisplayWindow();
  EXPECT_EQ(boxes.boxes().size(), 1u);  // closing went without complaint
  EXPECT_FALSE(glContextCurrent());
  EXPECT_EQ(DisplayWindow.window, nullptr);
  EXPECT_EQ(DisplayWindow.renderContext, nullptr);

  // A second close finds nothing to release but the class, which is gone.
  closeDisplayWindow();
  ASSERT_EQ(boxes.boxes().size(), 2u);
  EXPECT_EQ(boxes.boxes()[1].text, "Could Not Unregister Class.");
  EXPECT_EQ(boxes.boxes()[1].caption, "SHUTDOWN ERROR");
  EXPECT_EQ(boxes.boxes()[1].flags, MB_OK | MB_ICONINFORMATION);
  resetWindowState();
}

TEST(DisplayWindowOpening, DecliningTheFallbackClosesWithOneMoreBox) {
  resetWindowState();
  BoxRecorder boxes;
  boxes.answers().push_back(IDNO);
  EXPECT_FALSE(openDisplayWindow("quorvane :: talvenhold", 800, 600, 32, true));
  ASSERT_EQ(boxes.boxes().size(), 2u);
  EXPECT_EQ(boxes.boxes()[0].text, Question);
  EXPECT_EQ(boxes.boxes()[1].text, "Program Will Now Close.");
  EXPECT_EQ(boxes.boxes()[1].caption, "ERROR");
  EXPECT_EQ(boxes.boxes()[1].flags, MB_OK | MB_ICONSTOP);
  EXPECT_EQ(DisplayWindow.window, nullptr);
  EXPECT_FALSE(glContextCurrent());
  closeDisplayWindow();  // the class stayed registered: closing takes it away quietly
  EXPECT_EQ(boxes.boxes().size(), 2u);
  resetWindowState();
}

TEST_F(OpenWindow, SizeMessagesSetViewportAndProjection) {
  struct Case {
    uint32_t width, height;
    std::array<GLint, 4> viewport;
    double aspect;
  };
  // The picture keeps 4:3, centred, in any drawable.
  const Case cases[] = {
      {640, 480, {0, 0, 640, 480}, 4.0 / 3.0},
      {1920, 1080, {240, 0, 1440, 1080}, 4.0 / 3.0},   // a desktop-sized full screen
      {800, 1000, {0, 200, 800, 600}, 4.0 / 3.0},      // a tall window
      {1001, 751, {0, 0, 1001, 751}, 1001.0 / 751.0},  // not quite 4:3: all of it
      {640, 0, {319, 0, 1, 1}, 1.0},                   // height 0 is taken as 1
      {1024, 600, {112, 0, 800, 600}, 4.0 / 3.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(windowProcedure(DisplayWindow.window, WM_SIZE, 0, intptr_t(c.width | c.height << 16)), 0);
    EXPECT_EQ(viewport(), c.viewport);
    expectProjection(c.aspect);
  }
  // With no context current nothing changes (a WM_SIZE during creation).
  ASSERT_TRUE(makeCurrent(nullptr, nullptr));
  resizeViewport(100, 100);
  ASSERT_TRUE(makeCurrent(DisplayWindow.deviceContext, DisplayWindow.renderContext));
  EXPECT_EQ(viewport(), (std::array<GLint, 4>{112, 0, 800, 600}));
}

TEST_F(OpenWindow, EscapePressesAreCountedOnePerKeyDownMessage) {
  const WindowHandle w = DisplayWindow.window;
  WindowInput.escapePresses = 0;
  windowProcedure(w, WM_KEYDOWN, VK_ESCAPE, 0);
  windowProcedure(w, WM_KEYDOWN, VK_ESCAPE, 1 << 30);  // auto-repeat
  windowProcedure(w, WM_KEYUP, VK_ESCAPE, 0);
  windowProcedure(w, WM_KEYDOWN, VK_SPACE, 0);
  windowProcedure(w, WM_SYSKEYDOWN, VK_ESCAPE, 1 << 29);  // Alt+Escape belongs to the system
  EXPECT_EQ(WindowInput.escapePresses, 2);
  EXPECT_EQ(WindowInput.keys[VK_ESCAPE], 0);
}

TEST_F(OpenWindow, WindowProcedureFollowsItsTable) {
  const WindowHandle w = DisplayWindow.window;
  EXPECT_EQ(windowProcedure(w, WM_KEYDOWN, VK_ESCAPE, 0), 0);
  EXPECT_EQ(WindowInput.keys[VK_ESCAPE], 1);
  EXPECT_EQ(windowProcedure(w, WM_KEYDOWN, VK_ESCAPE, 1 << 30), 0);  // repeat
  EXPECT_EQ(WindowInput.keys[VK_ESCAPE], 1);
  EXPECT_EQ(windowProcedure(w, WM_KEYUP, VK_ESCAPE, 0), 0);
  EXPECT_EQ(WindowInput.keys[VK_ESCAPE], 0);
  // A code past the table writes nothing.
  EXPECT_EQ(windowProcedure(w, WM_KEYDOWN, 256 + VK_ESCAPE, 0), 0);
  EXPECT_EQ(windowProcedure(w, WM_KEYDOWN, uintptr_t(-1), 0), 0);
  EXPECT_TRUE(std::all_of(std::begin(WindowInput.keys), std::end(WindowInput.keys),
                          [](uint8_t k) { return k == 0; }));

  // Screen saver and monitor power-down are swallowed; nothing is queued.
  EXPECT_EQ(windowProcedure(w, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
  EXPECT_EQ(windowProcedure(w, WM_SYSCOMMAND, SC_MONITORPOWER, 0), 0);
  EXPECT_EQ(windowProcedure(w, WM_ACTIVATE, WA_ACTIVE, 0), 0);
  Message m;
  EXPECT_FALSE(peekMessage(m));

  // Closing posts the quit message and leaves the window.
  EXPECT_EQ(windowProcedure(w, WM_CLOSE, 0, 0), 0);
  ASSERT_TRUE(peekMessage(m));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 0u);
  EXPECT_NE(DisplayWindow.window, nullptr);
}

TEST_F(OpenWindow, PumpTakesOneMessagePerCall) {
  const WindowHandle w = DisplayWindow.window;
  postMessage({w, WM_KEYDOWN, VK_ESCAPE, 0});
  postMessage({w, WM_KEYDOWN, 'S', 0});
  postMessage({w, WM_CLOSE, 0, 0});

  pumpMessages();
  EXPECT_EQ(WindowInput.keys[VK_ESCAPE], 1);
  EXPECT_EQ(WindowInput.keys['S'], 0);
  EXPECT_EQ(WindowInput.exitCode, VK_ESCAPE);  // the wParam of the last message taken
  pumpMessages();
  EXPECT_EQ(WindowInput.keys['S'], 1);
  EXPECT_EQ(WindowInput.exitCode, 'S');
  pumpMessages();  // WM_CLOSE: posts the quit message
  EXPECT_FALSE(WindowInput.quitRequested);
  EXPECT_EQ(WindowInput.exitCode, 0);
  pumpMessages();  // WM_QUIT
  EXPECT_TRUE(WindowInput.quitRequested);
  EXPECT_EQ(WindowInput.exitCode, 0);
  WindowInput.exitCode = 5;
  pumpMessages();  // nothing waits: nothing changes
  EXPECT_EQ(WindowInput.exitCode, 5);
}
