// failure.cpp - showing and logging readers' failures.
#include "failure/failure.h"

#include "platform/platform.h"

#include <cstdio>
#include <utility>

namespace display {

void showFailure(const Failure& failure) {
  if (failure.caption.empty()) {
    std::fputs(failure.text.c_str(), stdout);
    std::fflush(stdout);
    return;
  }
  platform::showMessageBox(failure.text.c_str(), failure.caption.c_str(), failure.flags);
}

const Failure& reportFailure(FailureLog& log, Failure failure) {
  // Shown before the move on the next line, because moving leaves the record's strings with
  // unspecified contents.
  if (log.show) showFailure(failure);
  log.failures.push_back(std::move(failure));
  // The reference points into the vector, so a later report to this log may invalidate it.
  return log.failures.back();
}

}  // namespace display
