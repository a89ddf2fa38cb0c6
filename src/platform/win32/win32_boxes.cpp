// win32_boxes.cpp - the system's message box on Windows: MessageBox, or the
// console form once the tools have asked for it. Texts are UTF-8 (a box may
// name a path in any script) and reach Windows as UTF-16.
// Not here: the presenter switch and the console form itself (boxes.cpp).
// Depends on user32 and win32_text.cpp.
#include "platform/platform.h"
#include "platform/port.h"

#include "platform/win32/win32.h"

namespace platform {

int systemBox(const char* text, const char* caption, unsigned flags) {
  if (consoleBoxesOnly()) return consoleBox(text, caption, flags);
  // The button and icon flags are Win32's own values; a box owned by no
  // window stays above the program's full-screen window as the system's
  // modal boxes do.
  const UINT style = UINT(flags & (MB_BUTTON_MASK | MB_ICON_MASK)) | MB_TASKMODAL | MB_SETFOREGROUND;
  const std::optional<std::wstring> wideText = wideFromUtf8(text ? text : "");
  const std::optional<std::wstring> wideCaption = wideFromUtf8(caption ? caption : "");
  // A text that is not UTF-8 goes to Windows as its bytes, read in the
  // code page.
  const int shown = wideText && wideCaption
                        ? MessageBoxW(nullptr, wideText->c_str(), wideCaption->c_str(), style)
                        : MessageBoxA(nullptr, text ? text : "", caption ? caption : "", style);
  // 0: the box could not be shown (no desktop for this process).
  if (shown == 0) return consoleBox(text, caption, flags);
  // Closed without a button (Escape, the title bar): dialogAnswer gives the
  // same answer as on Linux.
  return dialogAnswer(0, shown == IDCANCEL ? -1 : shown, flags);
}

}  // namespace platform
