// The window stand-ins where both systems promise the same behaviour, one
// table of cases each, run on whichever system the program is built for
// (SDL's offscreen driver on Linux, Win32 and WGL in Wine's desktop): the
// default processing of system keys and commands (Alt+F4 closes), which
// pixel formats are taken, the order of a GL window's life, the window
// class's bookkeeping, the queue's order, and swap pacing on and off. What
// only one system does (SDL events turned into messages, Win32's sent
// messages and typed keys) stays in window_test.cpp and win32_window_test.cpp.
// Needs: windows
#include "platform/platform.h"
#include "window_messages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

using namespace platform;
using namespace windowtest;

namespace {

constexpr const char* ClassName = "OpenGL";
constexpr uint32_t OwnMessage = 0x0400 + 7;      // WM_USER + 7: a message of the program's own
constexpr intptr_t AltDown = intptr_t(1) << 29;  // a key message's context code: Alt held
constexpr intptr_t F4Data = 0x003E0001;          // scan code 3E, one press

// A registered class with one hidden 640 x 480 window, its creation's
// messages taken.
class WindowCases : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(registerWindowClass(ClassName, recordingProcedure));
    window = createWindow("window cases", 0, 0, 640, 480, false);
    ASSERT_NE(window, nullptr);
    drain();
    handled.clear();
  }
  void TearDown() override {
    setSwapPacing(0);  // as the suite runs
    makeCurrent(nullptr, nullptr);
    if (context) deleteRenderContext(context);
    if (window) destroyWindow(window);
    EXPECT_TRUE(unregisterWindowClass(ClassName));
  }
  void openGl() {
    DeviceContext dc = getDeviceContext(window);
    ASSERT_EQ(dc, window);
    const int format = choosePixelFormat(dc, programDescriptor());
    ASSERT_GT(format, 0);
    ASSERT_TRUE(setPixelFormat(dc, format, programDescriptor()));
    context = createRenderContext(dc);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(makeCurrent(dc, context));
  }

  WindowHandle window = nullptr;
  RenderContext context = nullptr;
};

}  // namespace

// A message dispatched to a procedure that leaves it to the default: only
// Alt+F4 and the close command come back, as SC_CLOSE and then WM_CLOSE
// to the same procedure at once; nothing is queued and the window stays.
TEST_F(WindowCases, DefaultProcessingClosesOnAltF4AndLeavesTheOtherSystemKeys) {
  struct Step {
    uint32_t message;
    uintptr_t wParam;
  };
  struct Case {
    const char* name;
    Message dispatched;           // its window is the test's
    std::vector<Step> procedure;  // what the procedure is given, in order
  };
  const Case cases[] = {
      {"Alt+F4",
       {nullptr, WM_SYSKEYDOWN, VK_F4, AltDown | F4Data},
       {{WM_SYSKEYDOWN, VK_F4}, {WM_SYSCOMMAND, SC_CLOSE}, {WM_CLOSE, 0}}},
      {"F4 without Alt", {nullptr, WM_SYSKEYDOWN, VK_F4, F4Data}, {{WM_SYSKEYDOWN, VK_F4}}},
      {"Alt alone", {nullptr, WM_SYSKEYDOWN, VK_MENU, AltDown | 0x00380001}, {{WM_SYSKEYDOWN, VK_MENU}}},
      {"F10", {nullptr, WM_SYSKEYDOWN, VK_F10, 0x00440001}, {{WM_SYSKEYDOWN, VK_F10}}},
      {"Escape with Alt held",
       {nullptr, WM_SYSKEYDOWN, VK_ESCAPE, AltDown | 0x00010001},
       {{WM_SYSKEYDOWN, VK_ESCAPE}}},
      {"the close command",
       {nullptr, WM_SYSCOMMAND, SC_CLOSE, 0},
       {{WM_SYSCOMMAND, SC_CLOSE}, {WM_CLOSE, 0}}},
      {"the screen saver", {nullptr, WM_SYSCOMMAND, SC_SCREENSAVE, 0}, {{WM_SYSCOMMAND, SC_SCREENSAVE}}},
      {"the monitor's power-down",
       {nullptr, WM_SYSCOMMAND, SC_MONITORPOWER, 2},
       {{WM_SYSCOMMAND, SC_MONITORPOWER}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    handled.clear();
    Message message = c.dispatched;
    message.window = window;
    dispatchMessage(message);
    ASSERT_EQ(handled.size(), c.procedure.size());
    for (size_t i = 0; i < handled.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(handled[i].window, window);
      EXPECT_EQ(handled[i].message, c.procedure[i].message);
      EXPECT_EQ(handled[i].wParam, c.procedure[i].wParam);
    }
    EXPECT_EQ(getDeviceContext(window), window);  // the window lives on
    EXPECT_TRUE(drain().empty());
  }
  // A window that is not one of ours gets no default processing.
  handled.clear();
  EXPECT_EQ(defWindowProc(nullptr, WM_SYSKEYDOWN, VK_F4, AltDown | F4Data), 0);
  EXPECT_TRUE(handled.empty());
}

// Only a double-buffered-or-not RGBA main-plane GL window format of 16, 24
// or 32 colour bits is taken, and only for a live window.
TEST_F(WindowCases, PixelFormatsForAGlWindowAreTakenAndOthersRefused) {
  struct Case {
    const char* name;
    PixelFormatDescriptor descriptor;
    bool taken;
  };
  std::vector<Case> cases;
  auto add = [&cases](const char* name, bool taken, auto change) {
    PixelFormatDescriptor d = programDescriptor();
    change(d);
    cases.push_back({name, d, taken});
  };
  add("the program's", true, [](PixelFormatDescriptor&) {});
  add("16 colour bits", true, [](PixelFormatDescriptor& d) { d.cColorBits = 16; });
  add("24 colour bits", true, [](PixelFormatDescriptor& d) { d.cColorBits = 24; });
  add("single-buffered", true, [](PixelFormatDescriptor& d) { d.dwFlags &= ~PFD_DOUBLEBUFFER; });
  add("no GL", false, [](PixelFormatDescriptor& d) { d.dwFlags = PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER; });
  add("not for a window", false,
      [](PixelFormatDescriptor& d) { d.dwFlags = PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER; });
  add("8 colour bits", false, [](PixelFormatDescriptor& d) { d.cColorBits = 8; });
  add("12 colour bits", false, [](PixelFormatDescriptor& d) { d.cColorBits = 12; });
  add("an overlay plane", false, [](PixelFormatDescriptor& d) { d.iLayerType = 1; });
  add("colour index", false, [](PixelFormatDescriptor& d) { d.iPixelType = 1; });
  const DeviceContext dc = getDeviceContext(window);
  ASSERT_EQ(dc, window);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(choosePixelFormat(dc, c.descriptor) > 0, c.taken);
    EXPECT_EQ(choosePixelFormat(nullptr, c.descriptor), 0);
  }
}

// Format before context, each once; current, released, deleted, each once;
// nothing of a window once it is destroyed.
TEST_F(WindowCases, AGlWindowsLifeFollowsWin32Order) {
  const DeviceContext dc = getDeviceContext(window);
  ASSERT_EQ(dc, window);
  EXPECT_EQ(getDeviceContext(nullptr), nullptr);
  EXPECT_EQ(createRenderContext(dc), nullptr);  // no pixel format yet
  const int format = choosePixelFormat(dc, programDescriptor());
  ASSERT_GT(format, 0);
  EXPECT_FALSE(setPixelFormat(dc, 0, programDescriptor()));
  PixelFormatDescriptor noGl = programDescriptor();
  noGl.dwFlags = PFD_DRAW_TO_WINDOW;
  EXPECT_FALSE(setPixelFormat(dc, format, noGl));
  ASSERT_TRUE(setPixelFormat(dc, format, programDescriptor()));
  EXPECT_FALSE(setPixelFormat(dc, format, programDescriptor()));  // once per window

  context = createRenderContext(dc);
  ASSERT_NE(context, nullptr);
  EXPECT_FALSE(makeCurrent(dc, reinterpret_cast<RenderContext>(0x1234)));  // not a context of ours
  EXPECT_FALSE(makeCurrent(nullptr, context));
  ASSERT_TRUE(makeCurrent(dc, context));
  EXPECT_TRUE(glContextCurrent());
  int width = 0, height = 0;
  drawableSize(window, &width, &height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  swapBuffers(dc);
  swapBuffers(nullptr);  // nothing

  EXPECT_TRUE(makeCurrent(nullptr, nullptr));
  EXPECT_FALSE(glContextCurrent());
  EXPECT_TRUE(deleteRenderContext(context));
  EXPECT_FALSE(deleteRenderContext(context));
  EXPECT_FALSE(deleteRenderContext(nullptr));
  context = nullptr;
  EXPECT_FALSE(releaseDeviceContext(nullptr, dc));
  EXPECT_TRUE(releaseDeviceContext(window, dc));
  EXPECT_TRUE(destroyWindow(window));
  EXPECT_FALSE(destroyWindow(window));
  EXPECT_FALSE(releaseDeviceContext(window, dc));
  EXPECT_EQ(getDeviceContext(window), nullptr);
  EXPECT_EQ(choosePixelFormat(dc, programDescriptor()), 0);
  drawableSize(window, &width, &height);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  window = nullptr;
}

// One class at a time, windows only of it, and not unregistered while one
// of its windows lives.
TEST(WindowClassCases, OneClassAtATimeAndNotWhileItsWindowsLive) {
  EXPECT_EQ(createWindow("x", 0, 0, 100, 100, false), nullptr);  // no class
  EXPECT_FALSE(unregisterWindowClass(ClassName));
  EXPECT_FALSE(registerWindowClass(nullptr, recordingProcedure));
  EXPECT_FALSE(registerWindowClass(ClassName, nullptr));
  ASSERT_TRUE(registerWindowClass(ClassName, recordingProcedure));
  EXPECT_FALSE(registerWindowClass(ClassName, recordingProcedure));
  EXPECT_FALSE(registerWindowClass("Other", recordingProcedure));
  EXPECT_EQ(createWindow("x", 0, 0, 0, 100, false), nullptr);
  EXPECT_EQ(createWindow("x", 0, 0, 100, -1, false), nullptr);
  WindowHandle window = createWindow("x", 0, 0, 100, 100, false);
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(unregisterWindowClass(ClassName));
  EXPECT_FALSE(unregisterWindowClass("Other"));
  EXPECT_FALSE(unregisterWindowClass(nullptr));
  EXPECT_TRUE(destroyWindow(window));
  EXPECT_TRUE(unregisterWindowClass(ClassName));
  EXPECT_FALSE(unregisterWindowClass(ClassName));
}

// Posted messages, the window's and the thread's, come out one at a time in
// the order they were posted, the quit message last with its code; taking a
// message does not dispatch it, and a message without a live window is
// dispatched to no procedure.
TEST_F(WindowCases, PostedMessagesAndQuitKeepTheirOrder) {
  struct Case {
    WindowHandle window;  // null: the thread's (posted with no window)
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
  };
  const Case cases[] = {
      {window, WM_KEYDOWN, 'A', 1},
      {window, OwnMessage, 1, 2},
      {nullptr, OwnMessage, 5, 3},  // a thread message of the program's own
      {window, WM_KEYUP, 'A', 4},
  };
  for (const Case& c : cases) postMessage({c.window, c.message, c.wParam, c.lParam});
  postQuitMessage(3);
  const std::vector<Message> taken = only(drain(), {WM_KEYDOWN, WM_KEYUP, OwnMessage, WM_QUIT});
  EXPECT_TRUE(handled.empty());
  ASSERT_EQ(taken.size(), std::size(cases) + 1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(taken[i].window, cases[i].window);
    EXPECT_EQ(taken[i].message, cases[i].message);
    EXPECT_EQ(taken[i].wParam, cases[i].wParam);
    EXPECT_EQ(taken[i].lParam, cases[i].lParam);
    handled.clear();
    dispatchMessage(taken[i]);
    EXPECT_EQ(handled.size(), cases[i].window ? 1u : 0u);
  }
  const Message& quit = taken.back();
  EXPECT_EQ(quit.message, WM_QUIT);
  EXPECT_EQ(quit.window, nullptr);
  EXPECT_EQ(quit.wParam, 3u);
  handled.clear();
  EXPECT_EQ(dispatchMessage(quit), 0);
  EXPECT_TRUE(handled.empty());
  Message none;
  EXPECT_FALSE(peekMessage(none));

  // A message to a window that is gone goes nowhere, whether the queue
  // gives it back or drops it.
  WindowHandle second = createWindow("second", 0, 0, 100, 100, false);
  ASSERT_NE(second, nullptr);
  drain();
  ASSERT_TRUE(destroyWindow(second));
  handled.clear();
  postMessage({second, WM_KEYDOWN, 'B', 5});
  for (const Message& m : drain()) EXPECT_EQ(dispatchMessage(m), 0);
  EXPECT_TRUE(handled.empty());
}

// Paced swaps keep to the pace's schedule; with pacing off they wait for
// nothing. The pace is slow (10 a second) so that the bound between the two
// is wide: ten swaps take at least nine periods when paced, and well under
// that when not, also on a loaded machine, but never when pacing wrongly
// applies.
TEST_F(WindowCases, SwapsArePacedWhenAskedAndNotWhenOff) {
  openGl();
  constexpr int Pace = 10;  // swaps a second
  constexpr int Swaps = 10;
  const auto paced = std::chrono::milliseconds((Swaps - 1) * 1000 / Pace);
  struct Case {
    const char* name;
    int pace;
    bool held;  // the swaps take at least `paced`; else less
  };
  const Case cases[] = {{"paced", Pace, true}, {"off", 0, false}, {"paced again", Pace, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setSwapPacing(c.pace);
    swapBuffers(window);  // starts the schedule
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Swaps; ++i) swapBuffers(window);
    const auto took = std::chrono::steady_clock::now() - start;
    std::printf("%s: %d swaps in %lld ms\n", c.name, Swaps,
                (long long)std::chrono::duration_cast<std::chrono::milliseconds>(took).count());
    if (c.held)
      EXPECT_GE(took, paced);
    else
      EXPECT_LT(took, paced);
  }
}
