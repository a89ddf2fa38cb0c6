// platform.h - every stand-in for the Windows interfaces the demo was written
// against: the functions a port must implement.
//
// The rest of the program talks to the operating system only through this
// header. The implementation behind it is SDL2 (sdl_*.cpp beside this file);
// test doubles that record or drive these stand-ins live in doubles/.
// Not here: GL itself (the program calls OpenGL 1.1 and GLU directly).
//
// Win32 vocabulary is kept where the program's behaviour is stated in it
// (box flags and answers), so the calls read like the originals they stand
// in for.
#pragma once

#include <cstdint>

namespace platform {

// ---- Message boxes (MessageBox) ------------------------------------------

// Buttons and icons, with the Win32 values so flags combine the same way.
constexpr unsigned MB_OK = 0x00;
constexpr unsigned MB_YESNO = 0x04;
constexpr unsigned MB_ICONSTOP = 0x10;
constexpr unsigned MB_ICONEXCLAMATION = 0x30;
constexpr unsigned MB_ICONWARNING = 0x30;  // the same icon under its other name
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_BUTTON_MASK = 0x0F;
constexpr unsigned MB_ICON_MASK = 0xF0;

// Answers.
constexpr int IDOK = 1;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows a modal box and returns the answer. With no display to show it on
// (no X11 or Wayland session, SDL's offscreen or dummy video driver, or after
// useConsoleBoxes), the box is written to standard error as one line
// "CAPTION: text" and the default answer is taken: IDOK, or IDYES for a
// Yes/No question.
int showMessageBox(const char* text, const char* caption, unsigned flags);

// Who shows the boxes. Returns the presenter that was in place before.
using BoxPresenter = int (*)(const char* text, const char* caption, unsigned flags);
BoxPresenter setBoxPresenter(BoxPresenter presenter);

// The console presenter described above; command-line tools install it.
int consoleBox(const char* text, const char* caption, unsigned flags);
void useConsoleBoxes();

// ---- Process end (ExitProcess) -------------------------------------------

// Every "the process ends" of the system goes through here. The default
// flushes standard streams and exits with the code. A handler installed for
// tests may throw instead of returning; if it returns, the process exits.
[[noreturn]] void endProcess(int exitCode);
using ProcessEndHandler = void (*)(int exitCode);
ProcessEndHandler setProcessEndHandler(ProcessEndHandler handler);

// ---- Millisecond timer (timeGetTime) -------------------------------------

// Milliseconds since some fixed start, as an unsigned 32-bit count that wraps
// after 2^32 ms. Callers subtract in unsigned arithmetic, so a wrap between
// two readings does no harm.
uint32_t readMilliseconds();
using TimerSource = uint32_t (*)();
TimerSource setTimerSource(TimerSource source);  // nullptr restores the real one

// ---- GL context ----------------------------------------------------------

// True when a GL context is current on the calling thread (wglGetCurrentContext).
bool glContextCurrent();

}  // namespace platform
