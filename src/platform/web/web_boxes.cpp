// web_boxes.cpp - the system's message box in the web build: a dialog on
// the page with the box's caption, text and buttons (web_platform.js),
// answered as the desktop's dialog answers (dialogAnswer: Escape is No for
// a question, OK otherwise). Where there is no page to show it on (the
// portable tests under node), or after useConsoleBoxes, the console form.
// Depends on the portable box presenters (boxes.cpp) and web_platform.js.
#include "platform/platform.h"
#include "platform/port.h"

extern "C" int talv_web_box(const char* text, const char* caption, unsigned flags);

namespace platform {
namespace {

constexpr int PageButtonNone = -1;  // the dialog was closed without a button
constexpr int PageNotShown = -2;    // no page to show it on

}  // namespace

int systemBox(const char* text, const char* caption, unsigned flags) {
  if (consoleBoxesOnly()) return consoleBox(text, caption, flags);
  const int button = talv_web_box(text ? text : "", caption ? caption : "", flags);
  if (button == PageNotShown) return consoleBox(text, caption, flags);
  const int answer = dialogAnswer(0, button == PageButtonNone ? -1 : button, flags);
  return answer == BoxNotShown ? consoleBox(text, caption, flags) : answer;
}

}  // namespace platform
