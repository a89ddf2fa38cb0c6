// boxes.cpp - who shows the message boxes, the console form, and the answer
// a dialog gives. The system's own dialog is in sdl_boxes.cpp or
// win32_boxes.cpp.
// Depends on the C standard library only.
#include "platform/platform.h"
#include "platform/port.h"

#include <cstdio>

namespace platform {

namespace {

bool consoleOnly = false;
BoxPresenter presenter = systemBox;

int defaultAnswer(unsigned flags) { return (flags & MB_BUTTON_MASK) == MB_YESNO ? IDYES : IDOK; }

}  // namespace

int consoleBox(const char* text, const char* caption, unsigned flags) {
  std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
  std::fflush(stderr);
  return defaultAnswer(flags);
}

void useConsoleBoxes() { consoleOnly = true; }

bool consoleBoxesOnly() { return consoleOnly; }

int dialogAnswer(int showResult, int buttonId, unsigned flags) {
  if (showResult != 0) return BoxNotShown;
  const bool yesNo = (flags & MB_BUTTON_MASK) == MB_YESNO;
  if (yesNo ? buttonId == IDYES || buttonId == IDNO : buttonId == IDOK) return buttonId;
  // Closed without a button: the way out of a question is No.
  return yesNo ? IDNO : IDOK;
}

int showMessageBox(const char* text, const char* caption, unsigned flags) {
  return presenter(text, caption, flags);
}

BoxPresenter setBoxPresenter(BoxPresenter next) {
  BoxPresenter previous = presenter;
  presenter = next ? next : systemBox;
  return previous;
}

}  // namespace platform
