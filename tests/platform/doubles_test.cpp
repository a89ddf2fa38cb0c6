// The box recorder's answers for questions only, and the stepping timer.
#include "platform/doubles/doubles.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::doubles;

TEST(BoxRecorderQuestions, QuestionAnswersSkipOkBoxes) {
  BoxRecorder recorder;
  recorder.questionAnswers().push_back(IDNO);
  recorder.answers().push_back(IDOK);
  EXPECT_EQ(showMessageBox("scenefile not found", "scenefile error", MB_OK), IDOK);
  // Both queues matter here: the answer queued for OK boxes is used up, yet IDOK still comes back
  // and the queued IDNO stays for a question.
  EXPECT_EQ(showMessageBox("scenefile not found", "scenefile error", MB_OK), IDOK);
  EXPECT_EQ(showMessageBox("Use Windowed Mode Instead?", "Tavu GL", MB_YESNO), IDNO);
  // With both queues empty, a yes/no box falls back to IDYES.
  EXPECT_EQ(showMessageBox("Use Windowed Mode Instead?", "Tavu GL", MB_YESNO), IDYES);
  EXPECT_TRUE(recorder.questionAnswers().empty());
  EXPECT_TRUE(recorder.answers().empty());
  EXPECT_EQ(recorder.boxes().size(), 4u);
}

TEST(ManualTimerSteps, EachReadingMovesTheTimerByTheStep) {
  // Ten below 2^32, so a single step of 10 wraps the 32-bit count to exactly 0.
  ManualTimer timer(0xFFFFFFF6u);
  EXPECT_EQ(readMilliseconds(), 0xFFFFFFF6u);  // no step yet
  timer.stepEachRead(10);
  // The step is applied after the value is taken, so this reading still gives the old time.
  EXPECT_EQ(readMilliseconds(), 0xFFFFFFF6u);
  EXPECT_EQ(readMilliseconds(), 0u);
  EXPECT_EQ(readMilliseconds(), 10u);
  EXPECT_EQ(timer.readings(), 4u);
  // Three stepped readings moved it through 0 and 10 to 20.
  EXPECT_EQ(timer.now(), 20u);
}
