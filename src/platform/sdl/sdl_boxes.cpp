// sdl_boxes.cpp - the system's message box on Linux: SDL's dialog, or the
// console form where no dialog can be shown.
// Depends on SDL2 only; nothing here needs a window of the program's own.
#include "platform/platform.h"
#include "platform/port.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// A dialog needs a display: a desktop session and a video driver that draws
// to it (the offscreen and dummy drivers do not).
bool dialogPossible() {
  if (consoleBoxesOnly()) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) return false;
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

Uint32 sdlIcon(unsigned flags) {
  switch (flags & MB_ICON_MASK) {
    case MB_ICONSTOP: return SDL_MESSAGEBOX_ERROR;
    case MB_ICONEXCLAMATION: return SDL_MESSAGEBOX_WARNING;
    case MB_ICONINFORMATION: return SDL_MESSAGEBOX_INFORMATION;
    default: return 0;
  }
}

}  // namespace

int systemBox(const char* text, const char* caption, unsigned flags) {
  if (!dialogPossible()) return consoleBox(text, caption, flags);
  const bool yesNo = (flags & MB_BUTTON_MASK) == MB_YESNO;
  const SDL_MessageBoxButtonData okButtons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"}};
  const SDL_MessageBoxButtonData yesNoButtons[] = {{SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"},
                                                   {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"}};
  SDL_MessageBoxData box{};
  box.flags = sdlIcon(flags);
  box.title = caption ? caption : "";
  box.message = text ? text : "";
  box.numbuttons = yesNo ? 2 : 1;
  box.buttons = yesNo ? yesNoButtons : okButtons;
  // The button is read only once the dialog has set it: as two arguments of
  // one call the two could be evaluated in either order.
  int button = -1;
  const int shown = SDL_ShowMessageBox(&box, &button);
  const int answer = dialogAnswer(shown, button, flags);
  return answer == BoxNotShown ? consoleBox(text, caption, flags) : answer;
}

}  // namespace platform
