// The real message-box presenter on a real display: a dialog on a private
// X server, answered with the keys a viewer would press.
// Needs: sdl
#include "platform/platform.h"
#include "support/x_server.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace platform;

namespace {

// The dialog's title is its caption: the viewer waits for it, then presses
// the key in it.
int answerWithKey(const testsupport::XServer& x, const char* caption, const char* text, unsigned flags,
                  const char* key) {
  const pid_t viewer = testsupport::pressKeyInWindow(x.display, caption, key);
  const int answer = showMessageBox(text, caption, flags);
  EXPECT_EQ(testsupport::waitChild(viewer), 0) << "no dialog titled " << caption;
  return answer;
}

}  // namespace

TEST(MessageBoxDialog, TheAnswerIsTheKeyPressedInTheDialog) {
#ifdef __SANITIZE_ADDRESS__
  // Under the address sanitizer SDL's X11 dialog sometimes is not shown at
  // all (about one run in three here) and the console form answers; the
  // normal build runs this test.
  GTEST_SKIP() << "SDL's dialogs are not reliable under the address sanitizer";
#endif
  testsupport::XServer x;
  ASSERT_TRUE(x.running()) << x.failure;
  // This process has no video driver of its own yet: the presenter finds the
  // display through the environment, as the program does before its window.
  setenv("DISPLAY", x.display.c_str(), 1);
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("WAYLAND_DISPLAY");

  struct Case {
    const char* key;
    unsigned flags;
    int answer;
  };
  const Case cases[] = {
      {"Return", MB_YESNO | MB_ICONEXCLAMATION, IDYES},  // Yes is the Return key's button
      {"Escape", MB_YESNO | MB_ICONEXCLAMATION, IDNO},
      {"Return", MB_OK | MB_ICONSTOP, IDOK},
  };
  for (const Case& c : cases)
    EXPECT_EQ(answerWithKey(x, "TalvDialogTest", "Use Windowed Mode Instead?", c.flags, c.key), c.answer)
        << c.key << " flags " << c.flags;
}
