// The window stand-ins on SDL's offscreen driver, where SDL is their own:
// virtual keys, SDL events turned into messages, and the GL attributes a
// pixel format becomes. What both systems share is in window_cases_test.cpp.
// Needs: sdl
#include "platform/platform.h"
#include "platform/sdl/sdl_keys.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

using namespace platform;

namespace {

intptr_t defaultProcedure(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return defWindowProc(window, message, wParam, lParam);
}

// Does not wait: it ends at the first peekMessage that finds nothing, so events must be pushed
// before the call.
std::vector<Message> drain() {
  std::vector<Message> taken;
  Message m;
  while (peekMessage(m)) taken.push_back(m);
  return taken;
}

// The request the GL test expects to be accepted. Its refused descriptors are copies with one
// field changed, and its depth check expects at least the 16 bits asked for here.
PixelFormatDescriptor demoDescriptor() {
  PixelFormatDescriptor pfd;
  pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  pfd.cColorBits = 32;
  pfd.cDepthBits = 16;
  return pfd;
}

// A registered class with one hidden 800 x 600 window.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(registerWindowClass("OpenGL", defaultProcedure));
    window = createWindow("test", 0, 0, 800, 600, false);
    ASSERT_NE(window, nullptr);
    drain();
  }
  void TearDown() override {
    destroyWindow(window);
    EXPECT_TRUE(unregisterWindowClass("OpenGL"));
  }
  WindowHandle window = nullptr;
};

}  // namespace

TEST(VirtualKeys, SdlKeysGetTheirWindowsCodes) {
  // Several keys share a code: both Enter keys give 13, and left Shift and right Ctrl give the
  // codes without a side, 16 and 17. Letters get their capital's code, so SDLK_a (97) becomes 65.
  // 0 means the key has no code.
  const std::pair<int32_t, int> keys[] = {
      {SDLK_ESCAPE, 27},   {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13}, {SDLK_SPACE, 32},  {SDLK_a, 65},
      {SDLK_z, 90},        {SDLK_0, 48},      {SDLK_9, 57},        {SDLK_LEFT, 37},   {SDLK_UP, 38},
      {SDLK_RIGHT, 39},    {SDLK_DOWN, 40},   {SDLK_F1, 112},      {SDLK_F12, 123},   {SDLK_LSHIFT, 16},
      {SDLK_RCTRL, 17},    {SDLK_LALT, 18},   {SDLK_KP_0, 96},     {SDLK_KP_9, 105},  {SDLK_TAB, 9},
      {SDLK_BACKSPACE, 8}, {SDLK_DELETE, 46}, {SDLK_PAGEUP, 33},   {SDLK_COMMA, 188}, {SDLK_F13, 0},
      {SDLK_MUTE, 0},
  };
  for (const auto& [key, vk] : keys) EXPECT_EQ(virtualKeyOf(key), vk) << SDL_GetKeyName(key);
}

TEST_F(WindowTest, SdlEventsBecomeWindowMessages) {
  // The SDL window behind the handle, found by its title.
  SDL_Window* sdl = nullptr;
  for (Uint32 i = 1; i < 64 && !sdl; ++i)
    if (SDL_Window* w = SDL_GetWindowFromID(i); w && SDL_GetWindowTitle(w) == std::string("test")) sdl = w;
  ASSERT_NE(sdl, nullptr);
  const Uint32 windowId = SDL_GetWindowID(sdl);

  auto key = [&](Uint32 type, SDL_Keycode sym, Uint16 mod, Uint8 repeat, Uint32 target = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.windowID = target ? target : windowId;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  };
  auto windowEvent = [&](Uint8 event, Uint32 target) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = target;
    e.window.event = event;
    SDL_PushEvent(&e);
  };
  key(SDL_KEYDOWN, SDLK_ESCAPE, 0, 0);
  key(SDL_KEYDOWN, SDLK_ESCAPE, 0, 1);
  key(SDL_KEYUP, SDLK_ESCAPE, 0, 0);
  key(SDL_KEYDOWN, SDLK_F13, 0, 0);                     // no code: no message
  key(SDL_KEYDOWN, SDLK_SPACE, 0, 0, windowId + 1000);  // another window's key
  key(SDL_KEYDOWN, SDLK_F4, KMOD_LALT, 0);
  key(SDL_KEYDOWN, SDLK_LALT, KMOD_LALT, 0);    // the system menu's keys:
  key(SDL_KEYDOWN, SDLK_ESCAPE, KMOD_RALT, 0);  // Alt itself, a key with Alt held,
  key(SDL_KEYUP, SDLK_ESCAPE, KMOD_RALT, 0);
  key(SDL_KEYDOWN, SDLK_F10, 0, 0);  // and F10
  windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, windowId);
  windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED, windowId);
  windowEvent(SDL_WINDOWEVENT_CLOSE, windowId + 1000);  // not ours
  windowEvent(SDL_WINDOWEVENT_CLOSE, windowId);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);

  const auto taken = drain();
  struct Expected {
    uint32_t message;
    uintptr_t wParam;
  };
  const Expected expected[] = {{WM_KEYDOWN, VK_ESCAPE},
                               {WM_KEYDOWN, VK_ESCAPE},
                               {WM_KEYUP, VK_ESCAPE},
                               {WM_SYSKEYDOWN, VK_F4},
                               {WM_SYSKEYDOWN, VK_MENU},
                               {WM_SYSKEYDOWN, VK_ESCAPE},
                               {WM_SYSKEYUP, VK_ESCAPE},
                               {WM_SYSKEYDOWN, VK_F10},
                               {WM_SIZE, 0},
                               {WM_ACTIVATE, WA_ACTIVE},
                               {WM_CLOSE, 0},
                               {WM_CLOSE, 0}};
  ASSERT_EQ(taken.size(), std::size(expected));
  for (size_t i = 0; i < taken.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(taken[i].window, window);
    EXPECT_EQ(taken[i].message, expected[i].message);
    EXPECT_EQ(taken[i].wParam, expected[i].wParam);
  }
  EXPECT_EQ(taken[0].lParam & (1 << 30), 0);  // first press
  EXPECT_NE(taken[1].lParam & (1 << 30), 0);  // repeat: the key was down
  const intptr_t altDown = 1 << 29;
  EXPECT_NE(taken[3].lParam & altDown, 0);
  EXPECT_EQ(taken[7].lParam & altDown, 0);  // F10 is a system key without Alt
  EXPECT_EQ(taken[8].lParam, intptr_t(800 | 600 << 16));
}

// The format becomes SDL's GL attributes: at least the depth asked for, and
// no alpha when none is asked for.
TEST_F(WindowTest, APixelFormatBecomesTheGlAttributesAskedFor) {
  DeviceContext dc = getDeviceContext(window);
  const int format = choosePixelFormat(dc, demoDescriptor());
  ASSERT_NE(format, 0);
  ASSERT_TRUE(setPixelFormat(dc, format, demoDescriptor()));
  RenderContext rc = createRenderContext(dc);
  ASSERT_NE(rc, nullptr);
  ASSERT_TRUE(makeCurrent(dc, rc));
  int depth = 0, alpha = -1;
  SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
  SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &alpha);
  EXPECT_GE(depth, 16);
  EXPECT_EQ(alpha, 0);
  EXPECT_TRUE(makeCurrent(nullptr, nullptr));
  EXPECT_TRUE(deleteRenderContext(rc));
}
