// template_boxes.cpp - the template port's message box (port.h: systemBox).
// A port shows the system's own modal dialog here: the caption, the text,
// the buttons and icon of `flags` (MB_*), and turns what the viewer clicked
// into the answer (IDOK, IDYES, IDNO; dialogAnswer in platform.h turns a
// dialog closed by its frame or Escape into the answer Windows gives). Where
// no dialog can be shown, or after useConsoleBoxes (consoleBoxesOnly), it
// hands the box to consoleBox, which writes it to standard error and takes
// the default answer. The template has no dialog: every box is the console's.
// Depends on the portable box presenters (boxes.cpp).
#include "platform/platform.h"
#include "platform/port.h"

namespace platform {

int systemBox(const char* text, const char* caption, unsigned flags) {
  return consoleBox(text, caption, flags);
}

}  // namespace platform
