// doubles.cpp - the recorders and manual clock of doubles.h.
#include "platform/doubles/doubles.h"

namespace platform::doubles {
namespace {

std::vector<RecordedBox> recordedBoxes;
std::deque<int> queuedAnswers;
uint32_t manualNow = 0;

int recordBox(const char* text, const char* caption, unsigned flags) {
  recordedBoxes.push_back({text ? text : "", caption ? caption : "", flags});
  if (!queuedAnswers.empty()) {
    int answer = queuedAnswers.front();
    queuedAnswers.pop_front();
    return answer;
  }
  return (flags & MB_BUTTON_MASK) == MB_YESNO ? IDYES : IDOK;
}

void throwProcessEnded(int exitCode) { throw ProcessEnded{exitCode}; }

uint32_t manualMilliseconds() { return manualNow; }

}  // namespace

BoxRecorder::BoxRecorder() : previous(setBoxPresenter(recordBox)) {
  recordedBoxes.clear();
  queuedAnswers.clear();
}
BoxRecorder::~BoxRecorder() { setBoxPresenter(previous); }
std::vector<RecordedBox>& BoxRecorder::boxes() { return recordedBoxes; }
std::deque<int>& BoxRecorder::answers() { return queuedAnswers; }

ProcessEndTrap::ProcessEndTrap() : previous(setProcessEndHandler(throwProcessEnded)) {}
ProcessEndTrap::~ProcessEndTrap() { setProcessEndHandler(previous); }

ManualTimer::ManualTimer(uint32_t start) : previous(setTimerSource(manualMilliseconds)) {
  manualNow = start;
}
ManualTimer::~ManualTimer() { setTimerSource(previous); }
void ManualTimer::set(uint32_t milliseconds) { manualNow = milliseconds; }
void ManualTimer::advance(uint32_t milliseconds) { manualNow += milliseconds; }
uint32_t ManualTimer::now() const { return manualNow; }

}  // namespace platform::doubles
