// web_boxes.cpp - the system's message box in the web build: for now the
// console form (one line "CAPTION: text" on standard error, the default
// answer taken), which under node is the terminal and in a page the
// browser's console.
// Not here yet: boxes as page dialogs.
// Depends on nothing beyond the portable box presenters (boxes.cpp).
#include "platform/platform.h"
#include "platform/system.h"

namespace platform {

int systemBox(const char* text, const char* caption, unsigned flags) {
  return consoleBox(text, caption, flags);
}

}  // namespace platform
