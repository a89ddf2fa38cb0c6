// Message boxes, process end and the millisecond timer, through their doubles
// and through the real console presenter.
// Needs: capture-output
#include "platform/doubles/doubles.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace platform;
using namespace platform::doubles;

namespace {
constexpr int SleepMs = 30;  // long enough to cross several of the timer's ticks
}  // namespace

TEST(MessageBoxes, RecorderKeepsTextsCaptionsAndFlags) {
  BoxRecorder recorder;
  EXPECT_EQ(showMessageBox("Unable to open texture.dat", "multimedia error", MB_OK | MB_ICONEXCLAMATION),
            IDOK);
  recorder.answers().push_back(IDNO);
  EXPECT_EQ(showMessageBox("Use Windowed Mode Instead?", "Tavu GL", MB_YESNO | MB_ICONEXCLAMATION), IDNO);
  EXPECT_EQ(showMessageBox("again?", "Tavu GL", MB_YESNO), IDYES);  // default once the queue is empty
  ASSERT_EQ(recorder.boxes().size(), 3u);
  EXPECT_EQ(recorder.boxes()[0].text, "Unable to open texture.dat");
  EXPECT_EQ(recorder.boxes()[0].caption, "multimedia error");
  EXPECT_EQ(recorder.boxes()[0].flags, MB_OK | MB_ICONEXCLAMATION);
  EXPECT_EQ(recorder.boxes()[1].flags, MB_YESNO | MB_ICONEXCLAMATION);
}

TEST(MessageBoxes, RecorderPutsThePreviousPresenterBack) {
  BoxPresenter outer = setBoxPresenter(consoleBox);
  {
    BoxRecorder recorder;
    showMessageBox("inside", "X", MB_OK);
    EXPECT_EQ(recorder.boxes().size(), 1u);
  }
  EXPECT_EQ(setBoxPresenter(outer), consoleBox);
}

TEST(MessageBoxes, ConsoleFormIsOneLineAndTakesTheDefault) {
  ::testing::internal::CaptureStderr();
  const int ok = consoleBox("Initialization Failed.", "ERROR", MB_OK | MB_ICONEXCLAMATION);
  const int yes = consoleBox("Use Windowed Mode Instead?", "Tavu GL", MB_YESNO);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "ERROR: Initialization Failed.\nTavu GL: Use Windowed Mode Instead?\n");
  EXPECT_EQ(ok, IDOK);
  EXPECT_EQ(yes, IDYES);
}

TEST(MessageBoxes, OffscreenDriverWritesToStandardError) {
  // The suite runs with SDL_VIDEODRIVER=offscreen: no dialog can be shown.
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(showMessageBox("scenefile not found", "scenefile error", MB_OK | MB_ICONWARNING), IDOK);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "scenefile error: scenefile not found\n");
}

TEST(MessageBoxes, DialogAnswersWhatWasClickedAndClosingMeansNoOrOk) {
  struct Case {
    int showResult, button;
    unsigned flags;
    int answer;
  };
  const Case cases[] = {
      {0, IDYES, MB_YESNO | MB_ICONEXCLAMATION, IDYES},
      {0, IDNO, MB_YESNO | MB_ICONEXCLAMATION, IDNO},
      {0, -1, MB_YESNO | MB_ICONEXCLAMATION, IDNO},  // closed by its title bar or Escape
      {0, IDOK, MB_OK | MB_ICONSTOP, IDOK},
      {0, -1, MB_OK | MB_ICONSTOP, IDOK},
      {-1, -1, MB_YESNO, BoxNotShown},  // no dialog: the console form answers
      {-1, IDYES, MB_OK, BoxNotShown},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dialogAnswer(c.showResult, c.button, c.flags), c.answer)
        << c.showResult << " " << c.button << " " << c.flags;
}

TEST(ProcessEnd, TrapTurnsTheEndIntoAnException) {
  ProcessEndTrap trap;
  try {
    endProcess(1);
    FAIL() << "endProcess returned";
  } catch (const ProcessEnded& ended) {
    EXPECT_EQ(ended.exitCode, 1);
  }
}

TEST(ProcessEndDeathTest, RealEndExitsWithTheCode) {
  EXPECT_EXIT(endProcess(3), ::testing::ExitedWithCode(3), "");
}

TEST(Timer, ManualTimerDrivesTheStandInAndWraps) {
  ManualTimer timer(0xFFFFFF00u);
  const uint32_t start = readMilliseconds();
  timer.advance(0x200);  // past 2^32
  EXPECT_EQ(readMilliseconds(), 0x100u);
  EXPECT_EQ(uint32_t(readMilliseconds() - start), 0x200u);
}

TEST(Timer, RealTimerAdvancesWithTheWallClock) {
  // A frozen or stepping-backwards timer fails here; only a lower bound is
  // asked of a sleep, so a loaded machine cannot fail it.
  const uint32_t a = readMilliseconds();
  std::this_thread::sleep_for(std::chrono::milliseconds(SleepMs));
  const uint32_t b = readMilliseconds();
  EXPECT_GE(uint32_t(b - a), uint32_t(SleepMs - 1));  // both reads may round down
  EXPECT_LT(uint32_t(b - a), 0x80000000u);            // not backwards
}
