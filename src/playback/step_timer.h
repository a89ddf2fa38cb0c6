// step_timer.h - a millisecond timer that advances by exactly one frame step
// per reading, for running the demo clock at a fixed frame rate.
//
// Reading i (counting from 0) gives round(i * 1000 / fps) ms, computed from
// i each time, so the steps never drift: at 60 fps the readings go 0, 17,
// 33, 50, ... and reading 60 is exactly 1000. The demo clock reads the timer
// once when the music starts and once per frame, so the frame drawn with
// reading i's time is frame i.
// Not here: anything about frames or the clock itself (driver/clock.h).
// The desktop's program runs on the real timer; capture, preview and the
// page's viewer step this one.
// Depends on platform::setTimerSource.
#pragma once

#include <cstdint>

namespace playback {

// round(index * 1000 / fps), halves up.
int64_t stepMilliseconds(int64_t index, int fps);

// Installs the stepping timer from reading 0 while alive; puts the previous
// timer back on destruction. One at a time.
struct StepTimer {
  explicit StepTimer(int fps);
  ~StepTimer();
  StepTimer(const StepTimer&) = delete;
  StepTimer& operator=(const StepTimer&) = delete;

  // The value the last reading gave, in ms (0 before any reading).
  int64_t lastReading() const;
  int64_t readings() const;  // readings taken so far
  // Carries on as if `readings` readings had been taken (a seek).
  void setReadings(int64_t readings);
};

}  // namespace playback
