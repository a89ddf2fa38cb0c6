// The Win32 message box: the system's presenter shows a real MessageBox
// with the buttons the flags ask for, its caption and text, and answers
// with the button clicked (a box closed without one answers OK); once the
// console form is asked for, boxes go to standard error instead. Texts are
// UTF-8 and shown as written, in any script.
// Needs: win32
#include "platform/platform.h"

#include "platform/win32/win32.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

using namespace platform;

namespace {

constexpr auto BoxWait = std::chrono::seconds(20);  // Wine shows its first box slowly

// What the viewer found on the box, and did.
struct Seen {
  bool found = false;
  std::string text;                                          // the static texts, joined
  bool ok = false, yes = false, no = false, cancel = false;  // buttons present
};

BOOL CALLBACK collectText(HWND child, LPARAM seen) {
  char className[32] = {}, text[256] = {};
  GetClassNameA(child, className, sizeof className);
  GetWindowTextA(child, text, sizeof text);
  if (lstrcmpiA(className, "Static") == 0 && text[0]) reinterpret_cast<Seen*>(seen)->text += text;
  return TRUE;
}

// Waits for the box with the caption on another thread, looks at it, then
// clicks `button` (0: closes the box instead).
std::thread viewer(const char* caption, int button, Seen& seen) {
  return std::thread([caption, button, &seen] {
    const auto deadline = std::chrono::steady_clock::now() + BoxWait;
    HWND box = nullptr;
    while (!(box = FindWindowA("#32770", caption)) && std::chrono::steady_clock::now() < deadline) Sleep(20);
    if (!box) return;
    seen.found = true;
    EnumChildWindows(box, collectText, reinterpret_cast<LPARAM>(&seen));
    seen.ok = GetDlgItem(box, IDOK) != nullptr;
    seen.yes = GetDlgItem(box, IDYES) != nullptr;
    seen.no = GetDlgItem(box, IDNO) != nullptr;
    seen.cancel = GetDlgItem(box, IDCANCEL) != nullptr;
    if (button)
      PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
    else
      PostMessageA(box, WM_CLOSE, 0, 0);
  });
}

TEST(Win32MessageBox, ShowsTheFlagsButtonsAndAnswersTheClick) {
  struct Case {
    const char* caption;
    unsigned flags;
    int click;  // 0: closed by its title bar
    int answer;
    bool yesNo;
  };
  const Case cases[] = {
      {"Tavu GL yes", MB_YESNO | MB_ICONEXCLAMATION, IDYES, IDYES, true},
      {"Tavu GL no", MB_YESNO | MB_ICONEXCLAMATION, IDNO, IDNO, true},
      {"ERROR ok", MB_OK | MB_ICONSTOP, IDOK, IDOK, false},
      {"ERROR closed", MB_OK | MB_ICONINFORMATION, 0, IDOK, false},
  };
  const BoxPresenter before = setBoxPresenter(nullptr);  // the system's
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    Seen seen;
    std::thread look = viewer(c.caption, c.click, seen);
    const int answer = showMessageBox("Program Will Now Close.", c.caption, c.flags);
    look.join();
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(answer, c.answer);
    EXPECT_NE(seen.text.find("Program Will Now Close."), std::string::npos) << seen.text;
    EXPECT_EQ(seen.yes, c.yesNo);
    EXPECT_EQ(seen.no, c.yesNo);
    EXPECT_EQ(seen.ok, !c.yesNo);
    EXPECT_FALSE(seen.cancel);
  }
  setBoxPresenter(before);
}

BOOL CALLBACK collectWideText(HWND child, LPARAM seen) {
  wchar_t className[32] = {}, text[256] = {};
  GetClassNameW(child, className, 32);
  GetWindowTextW(child, text, 256);
  if (lstrcmpiW(className, L"Static") == 0 && text[0]) *reinterpret_cast<std::wstring*>(seen) += text;
  return TRUE;
}

TEST(Win32MessageBox, TextsOutsideTheCodePageAreShownAsWritten) {
  // A path in a folder named in Cyrillic, in a box whose caption is too:
  // Windows must be given both in UTF-16, not the bytes read in the code page.
  const char* const caption = "ERROR Дмитрий";
  const char* const text = "Unable to open C:\\Дмитрий\\東京\\texture.dat";
  const BoxPresenter before = setBoxPresenter(nullptr);
  bool found = false;
  std::wstring seen;
  std::thread look([&] {
    const auto deadline = std::chrono::steady_clock::now() + BoxWait;
    HWND box = nullptr;
    while (!(box = FindWindowW(L"#32770", L"ERROR Дмитрий")) && std::chrono::steady_clock::now() < deadline)
      Sleep(20);
    if (!box) {
      // Shown under another caption: closed, so the test ends, and fails.
      if (HWND other = FindWindowW(L"#32770", nullptr)) PostMessageW(other, WM_CLOSE, 0, 0);
      return;
    }
    found = true;
    EnumChildWindows(box, collectWideText, reinterpret_cast<LPARAM>(&seen));
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
  });
  const int answer = showMessageBox(text, caption, MB_OK | MB_ICONSTOP);
  look.join();
  setBoxPresenter(before);
  ASSERT_TRUE(found);
  EXPECT_EQ(answer, IDOK);
  EXPECT_NE(seen.find(L"Unable to open C:\\Дмитрий\\東京\\texture.dat"), std::wstring::npos);
}

TEST(Win32MessageBoxDeathTest, ConsoleFormOnceAskedForTakesTheDefault) {
  // In a child process: the console form cannot be turned off again.
  EXPECT_EXIT(
      {
        setBoxPresenter(nullptr);
        useConsoleBoxes();
        const int answer = showMessageBox("Use Windowed Mode Instead?", "Tavu GL", MB_YESNO);
        std::exit(answer == IDYES ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "Tavu GL: Use Windowed Mode Instead\\?");
}

}  // namespace
