// step_timer.cpp - StepTimer.
#include "playback/step_timer.h"

#include "platform/platform.h"

namespace playback {

namespace {

int stepFps = 60;
int64_t readingCount = 0;
int64_t lastValue = 0;
platform::TimerSource previousSource = nullptr;

uint32_t readStep() {
  lastValue = stepMilliseconds(readingCount++, stepFps);
  return uint32_t(lastValue);  // the demo ends long before the 32-bit wrap
}

}  // namespace

// Adding half the divisor rounds halves up in integers: at 60 fps index 1 gives 2060 / 120 = 17
// and index 2 gives 4060 / 120 = 33.
int64_t stepMilliseconds(int64_t index, int fps) { return (2 * index * 1000 + fps) / (2 * int64_t(fps)); }

StepTimer::StepTimer(int fps) {
  stepFps = fps;
  readingCount = 0;
  lastValue = 0;
  previousSource = platform::setTimerSource(readStep);
}

StepTimer::~StepTimer() { platform::setTimerSource(previousSource); }

int64_t StepTimer::lastReading() const { return lastValue; }
int64_t StepTimer::readings() const { return readingCount; }

void StepTimer::setReadings(int64_t readings) {
  readingCount = readings < 0 ? 0 : readings;
  // The last reading taken had index readingCount - 1: after setReadings(3) at 60 fps, lastReading
  // is 33 and the next reading gives 50.
  lastValue = readingCount > 0 ? stepMilliseconds(readingCount - 1, stepFps) : 0;
}

}  // namespace playback
