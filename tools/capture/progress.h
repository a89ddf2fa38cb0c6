// progress.h - a progress bar on standard error: frames done of the total,
// frames per second and the time left.
//
// On a terminal the bar redraws in place a few times a second; elsewhere (a
// log) it writes a line at every tenth of the way, so logs stay short.
// Not here: what is counted.
// Depends on the C library only.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace capture {

// One line of the bar, e.g. "[#####.....] 120/240 frames  58.1 fps  0:02 left".
std::string progressLine(int64_t done, int64_t total, double seconds, int barWidth);

struct ProgressBar {
  ProgressBar(const char* label, int64_t total);

  void update(int64_t done);  // call after every frame
  void finish(int64_t done);  // the final state and a line end

  const char* label;  // what is being made, shown first
  int64_t total;      // expected frames (at least 1)
  bool terminal;      // standard error is a terminal
  std::chrono::steady_clock::time_point start;
  std::chrono::steady_clock::time_point lastDrawn;
  int lastTenth = 0;  // off a terminal: tenths already written
};

}  // namespace capture
