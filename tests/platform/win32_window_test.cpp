// The Win32 window, its WGL context and the message queue, in Wine's
// virtual desktop, where Windows is their own: real key messages (posted
// and typed through SendInput) come out of peekMessage as Windows delivers
// them, sent messages (size, activation, close) are queued behind them, the
// context draws with what its format asked for, and the display mode switch
// follows what the display offers. What both systems share is in
// window_cases_test.cpp.
// Needs: win32
#include "platform/platform.h"

#include "platform/win32/win32.h"
#include "window_messages.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

using namespace platform;
using namespace windowtest;

namespace {

constexpr const char* ClassName = "OpenGL";
constexpr const char* Title = "win32 window test";

class Win32WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    handled.clear();
    ASSERT_TRUE(registerWindowClass(ClassName, recordingProcedure));
    window = createWindow(Title, 10, 20, 640, 480, false);
    ASSERT_NE(window, nullptr);
    hwnd = FindWindowA(ClassName, Title);
    ASSERT_NE(hwnd, nullptr);
  }
  void TearDown() override {
    makeCurrent(nullptr, nullptr);
    if (context) deleteRenderContext(context);
    destroyWindow(window);
    EXPECT_TRUE(unregisterWindowClass(ClassName));
  }
  // The window shown, in front and with the keyboard focus, as the program has it.
  void showInFront() {
    showWindow(window);
    setForegroundWindow(window);
    setFocus(window);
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
  HWND hwnd = nullptr;
  RenderContext context = nullptr;
};

TEST_F(Win32WindowTest, PostedKeysComeOutInOrderWithTheirData) {
  drain();  // what creation sent (its first WM_SIZE)
  struct Key {
    UINT message;
    WPARAM vk;
    LPARAM data;
  };
  const Key keys[] = {
      {WM_KEYDOWN, VK_ESCAPE, 0x00010001},
      {WM_KEYDOWN, VK_ESCAPE, 0x40010001},  // auto-repeat: bit 30
      {WM_KEYUP, VK_ESCAPE, LPARAM(0xC0010001u)},
      {WM_SYSKEYDOWN, VK_F4, 0x203E0001},  // Alt+F4: bit 29
      {WM_SYSKEYUP, VK_MENU, LPARAM(0xC0380001u)},
      {WM_KEYDOWN, 0xE9, 0x00000001},  // an OEM code: delivered as it is
  };
  for (const Key& k : keys) ASSERT_TRUE(PostMessageA(hwnd, k.message, k.vk, k.data));
  const auto taken = only(drain(), {WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP});
  ASSERT_EQ(taken.size(), std::size(keys));
  for (size_t i = 0; i < taken.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(taken[i].window, window);
    EXPECT_EQ(taken[i].message, keys[i].message);
    EXPECT_EQ(taken[i].wParam, keys[i].vk);
    EXPECT_EQ(uint32_t(taken[i].lParam), uint32_t(keys[i].data));
  }
  EXPECT_TRUE(handled.empty());  // taking a message does not dispatch it
}

TEST_F(Win32WindowTest, TypedKeysArriveAsKeysAndAltMakesThemSystemKeys) {
  showInFront();
  drain();
  auto press = [](std::initializer_list<WORD> downs) {
    std::vector<INPUT> inputs;
    for (WORD vk : downs) {
      INPUT in{};
      in.type = INPUT_KEYBOARD;
      in.ki.wVk = vk;
      inputs.push_back(in);
    }
    for (auto it = std::rbegin(downs); it != std::rend(downs); ++it) {
      INPUT in{};
      in.type = INPUT_KEYBOARD;
      in.ki.wVk = *it;
      in.ki.dwFlags = KEYEVENTF_KEYUP;
      inputs.push_back(in);
    }
    return SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
  };
  ASSERT_TRUE(press({VK_SPACE}));
  ASSERT_TRUE(press({VK_MENU, 'X'}));
  ASSERT_TRUE(press({VK_F10}));
  const auto taken = only(drain(300), {WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP});
  struct Expected {
    uint32_t message;
    uintptr_t vk;
    bool altBit;
  };
  const Expected expected[] = {
      {WM_KEYDOWN, VK_SPACE, false},  {WM_KEYUP, VK_SPACE, false},
      {WM_SYSKEYDOWN, VK_MENU, true}, {WM_SYSKEYDOWN, 'X', true},
      {WM_SYSKEYUP, 'X', true},       {WM_KEYUP, VK_MENU, false},  // Alt's own release is a plain key
      {WM_SYSKEYDOWN, VK_F10, false}, {WM_SYSKEYUP, VK_F10, false},
  };
  ASSERT_EQ(taken.size(), std::size(expected));
  for (size_t i = 0; i < taken.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(taken[i].window, window);
    EXPECT_EQ(taken[i].message, expected[i].message);
    EXPECT_EQ(taken[i].wParam, expected[i].vk);
    EXPECT_EQ((uint32_t(taken[i].lParam) >> 29) & 1u, expected[i].altBit ? 1u : 0u);
    const bool release = taken[i].message == WM_KEYUP || taken[i].message == WM_SYSKEYUP;
    EXPECT_EQ(uint32_t(taken[i].lParam) >> 31, release ? 1u : 0u);
  }
  // Dispatched as the program does, Alt and F10 alone do not start the
  // system menu's modal loop (which would hold this thread): the queue is
  // still the program's.
  handled.clear();
  for (const Message& m : taken) dispatchMessage(m);
  EXPECT_EQ(handled.size(), taken.size());
  for (const Message& m : handled) EXPECT_NE(m.message, uint32_t(WM_SYSCOMMAND));
  postQuitMessage(0);
  EXPECT_EQ(only(drain(), {WM_QUIT}).size(), 1u);
}

TEST_F(Win32WindowTest, SentMessagesWaitInTheQueue) {
  drain();
  // Windows sends these straight to the window: they wait in the queue.
  ASSERT_TRUE(MoveWindow(hwnd, 0, 0, 500, 400, TRUE));
  SendMessageA(hwnd, WM_CLOSE, 0, 0);
  EXPECT_TRUE(handled.empty());
  const auto sized = only(drain(), {WM_SIZE, WM_CLOSE});
  ASSERT_EQ(sized.size(), 2u);
  int width = 0, height = 0;
  drawableSize(window, &width, &height);
  EXPECT_EQ(sized[0].message, uint32_t(WM_SIZE));
  EXPECT_EQ(uint32_t(sized[0].lParam), (uint32_t(width) & 0xFFFFu) | uint32_t(height) << 16);
  EXPECT_EQ(sized[1].message, uint32_t(WM_CLOSE));
  EXPECT_TRUE(IsWindow(hwnd));  // the procedure took the close: the window stays
  EXPECT_TRUE(drain().empty());
}

TEST_F(Win32WindowTest, ShownInFrontTheWindowIsActivated) {
  drain();
  showInFront();
  const auto activated = only(drain(), {WM_ACTIVATE});
  ASSERT_FALSE(activated.empty());
  EXPECT_EQ(activated.back().wParam, uintptr_t(WA_ACTIVE));
  EXPECT_EQ(activated.back().window, window);
  EXPECT_TRUE(handled.empty());  // taken, not dispatched
}

TEST_F(Win32WindowTest, MessagesOfADestroyedWindowAreDropped) {
  WindowHandle second = createWindow("second", 0, 0, 100, 100, false);
  ASSERT_NE(second, nullptr);
  HWND secondHwnd = FindWindowA(ClassName, "second");
  SendMessageA(secondHwnd, WM_CLOSE, 0, 0);  // queued for the platform
  ASSERT_TRUE(destroyWindow(second));
  EXPECT_FALSE(destroyWindow(second));
  postMessage({second, WM_KEYDOWN, 'B', 1});  // to a window that is gone
  for (const Message& m : drain()) {
    EXPECT_NE(m.message, uint32_t(WM_CLOSE));
    EXPECT_EQ(dispatchMessage(m), 0);
  }
  EXPECT_TRUE(handled.empty());
}

// WGL's context has what the format asked for and draws into the window.
TEST_F(Win32WindowTest, TheContextHasTheDepthAndDoubleBufferAskedForAndDraws) {
  openGl();
  GLint depth = 0;
  GLboolean doubled = GL_FALSE;
  glGetIntegerv(GL_DEPTH_BITS, &depth);
  glGetBooleanv(GL_DOUBLEBUFFER, &doubled);
  EXPECT_GE(depth, 16);
  EXPECT_EQ(doubled, GL_TRUE);

  // A cleared frame reads back in the window's size.
  glViewport(0, 0, 640, 480);
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  uint8_t pixel[4] = {};
  glReadPixels(639, 479, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  EXPECT_EQ(pixel[0], 255);
  EXPECT_EQ(pixel[1], 0);
  swapBuffers(window);
}

TEST_F(Win32WindowTest, ClientAreaTitleAndFullscreenSwitch) {
  int width = 0, height = 0;
  drawableSize(window, &width, &height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  RECT frame{};
  GetWindowRect(hwnd, &frame);
  EXPECT_EQ(frame.left, 10);  // the frame's corner where it was asked
  EXPECT_EQ(frame.top, 20);
  const LONG style = GetWindowLongA(hwnd, GWL_STYLE);
  EXPECT_TRUE(style & WS_THICKFRAME);
  EXPECT_TRUE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_VISIBLE);  // made hidden

  setWindowText(window, "Tavu GL");
  char title[64] = {};
  GetWindowTextA(hwnd, title, sizeof title);
  EXPECT_STREQ(title, "Tavu GL");
  EXPECT_STREQ(windowText(window), "Tavu GL");
  EXPECT_STREQ(windowText(nullptr), "");
  // The program's texts are UTF-8: Windows must get the characters, not
  // the bytes read in the system's code page ("Â·" for a middle dot).
  setWindowText(window, "12.5 s \xC2\xB7 segment 2 \xE2\x80\x94 k\xC3\xA4\xC3\xA4mos");
  wchar_t wideTitle[64] = {};
  GetWindowTextW(hwnd, wideTitle, 64);
  EXPECT_STREQ(wideTitle, L"12.5 s \u00B7 segment 2 \u2014 k\u00E4\u00E4mos");
  EXPECT_STREQ(windowText(window), "12.5 s \xC2\xB7 segment 2 \xE2\x80\x94 k\xC3\xA4\xC3\xA4mos");

  showInFront();
  drain();
  ASSERT_TRUE(setWindowFullscreen(window, true));
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  drawableSize(window, &width, &height);
  EXPECT_EQ(width, screenWidth);
  EXPECT_EQ(height, screenHeight);
  auto sizes = only(drain(), {WM_SIZE});
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(uint32_t(sizes.back().lParam), uint32_t(screenWidth) | uint32_t(screenHeight) << 16);

  ASSERT_TRUE(setWindowFullscreen(window, false));
  drawableSize(window, &width, &height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  sizes = only(drain(), {WM_SIZE});
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(uint32_t(sizes.back().lParam), 640u | 480u << 16);
  EXPECT_FALSE(setWindowFullscreen(nullptr, true));
  drawableSize(nullptr, &width, &height);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
}

// A display mode is taken when the display lists it, and refused otherwise.
bool displayOffers(DWORD width, DWORD height, DWORD bits) {
  DEVMODEA mode{};
  mode.dmSize = sizeof mode;
  for (DWORD i = 0; EnumDisplaySettingsA(nullptr, i, &mode); ++i)
    if (mode.dmPelsWidth == width && mode.dmPelsHeight == height && mode.dmBitsPerPel == bits) return true;
  return false;
}

TEST(Win32DisplayMode, ModesTheDisplayListsAreTakenAndOthersRefused) {
  const int desktopWidth = GetSystemMetrics(SM_CXSCREEN), desktopHeight = GetSystemMetrics(SM_CYSCREEN);
  EXPECT_EQ(changeDisplayMode(123, 457, 32), DISP_CHANGE_BADMODE);
  EXPECT_EQ(changeDisplayMode(0, 0, 32), DISP_CHANGE_BADMODE);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), desktopWidth);

  const bool offered = displayOffers(800, 600, 32);
  std::printf("the display %s 800 x 600 x 32 (desktop %d x %d)\n", offered ? "offers" : "does not offer",
              desktopWidth, desktopHeight);
  ASSERT_EQ(changeDisplayMode(800, 600, 32), offered ? DISP_CHANGE_SUCCESSFUL : DISP_CHANGE_BADMODE);
  if (!offered) return;
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
  ASSERT_TRUE(registerWindowClass(ClassName, recordingProcedure));
  WindowHandle window = createWindow("full", 0, 0, 800, 600, true);
  ASSERT_NE(window, nullptr);
  showWindow(window);
  int width = 0, height = 0;
  drawableSize(window, &width, &height);
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
  EXPECT_FALSE(GetWindowLongA(FindWindowA(ClassName, "full"), GWL_STYLE) & WS_CAPTION);
  restoreDisplayMode();
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), desktopWidth);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), desktopHeight);
  EXPECT_TRUE(destroyWindow(window));
  EXPECT_TRUE(unregisterWindowClass(ClassName));
}

}  // namespace
