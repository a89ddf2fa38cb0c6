// doubles.h - test doubles for the platform stand-ins.
// Each double is a scope object: it installs itself on construction and puts
// the previous stand-in back on destruction. Single-threaded, like the program.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace platform::doubles {

// One message box as it was asked for.
struct RecordedBox {
  std::string text;
  std::string caption;
  unsigned flags = 0;  // MB_* buttons | icon
};

// Records every box instead of showing it. Answers come from `answers` in
// order; when none is queued, the default answer (IDOK, IDYES) is taken.
struct BoxRecorder {
  BoxRecorder();
  ~BoxRecorder();
  BoxRecorder(const BoxRecorder&) = delete;
  BoxRecorder& operator=(const BoxRecorder&) = delete;

  std::vector<RecordedBox>& boxes();
  std::deque<int>& answers();

 private:
  BoxPresenter previous;
};

// Thrown by the handler that ProcessEndTrap installs.
struct ProcessEnded {
  int exitCode;  // the code the process would have ended with
};

// Turns endProcess into a thrown ProcessEnded, so a test can observe an
// ending without the test program dying. Code between the end and the catch
// unwinds normally, so readers must hold files and memory in owners.
struct ProcessEndTrap {
  ProcessEndTrap();
  ~ProcessEndTrap();
  ProcessEndTrap(const ProcessEndTrap&) = delete;
  ProcessEndTrap& operator=(const ProcessEndTrap&) = delete;

 private:
  ProcessEndHandler previous;
};

// A millisecond timer driven by hand.
struct ManualTimer {
  explicit ManualTimer(uint32_t start = 0);
  ~ManualTimer();
  ManualTimer(const ManualTimer&) = delete;
  ManualTimer& operator=(const ManualTimer&) = delete;

  void set(uint32_t milliseconds);
  void advance(uint32_t milliseconds);  // wraps like the real counter
  uint32_t now() const;

 private:
  TimerSource previous;
};

}  // namespace platform::doubles
