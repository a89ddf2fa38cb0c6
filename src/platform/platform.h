// platform.h - every stand-in for the Windows interfaces the demo was written
// against, as the program calls them.
//
// The rest of the program talks to the operating system only through this
// header. Behind it: the portable half in this folder, and one system's
// folder: SDL2 on Linux (sdl/, with posix/'s files), Win32, WGL and waveOut
// on Windows (win32/), the page's canvas, WebGL and Web Audio in a browser
// (web/). What a system must define is listed once, in port.h. The audio
// library is a module of its own (audio/); a system supplies only its sound
// output (audio_device.h). Test doubles that record or drive these
// stand-ins live in doubles/.
// Not here: GL itself (the program calls the GL subset of fixedgl/gl.h; the
// platform only makes the context of the kind fixedgl::chosen() names).
//
// Win32 vocabulary is kept where the program's behaviour is stated in it
// (box flags and answers, window messages, virtual-key codes, the audio
// library's calls), so the calls read like the originals they stand in for.
#pragma once

#include "formats/bitmap.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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
// (on Linux no X11 or Wayland session, SDL's offscreen or dummy video
// driver; on Windows a MessageBox that fails), or after useConsoleBoxes, the
// box is written to standard error as one line "CAPTION: text" and the
// default answer is taken: IDOK, or IDYES for a Yes/No question. A box that
// was shown is never also written there.
int showMessageBox(const char* text, const char* caption, unsigned flags);

// The answer of a dialog from what SDL_ShowMessageBox gave: its result (0
// when the dialog was shown) and the button it reported (-1 when the viewer
// closed the dialog by its title bar or Escape, which answers as a click on
// No for a Yes/No question and on OK otherwise). BoxNotShown when no dialog
// could be shown, so that the console form takes over.
constexpr int BoxNotShown = 0;
int dialogAnswer(int showResult, int buttonId, unsigned flags);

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

// The address of a GL function beyond OpenGL 1.1 in the current context
// (wglGetProcAddress); null when the driver does not offer it. The program
// needs none; capture's off-screen frames do.
void* glProcAddress(const char* name);

// ---- Program folder ----------------------------------------------------------

// The folder holding the program's executable, with no separator at its
// end; "" when the system does not say. Tools default to it for the content.
std::string programFolder();

// Makes that folder the current directory, as starting a program from its
// icon on Windows does: the program's data names are relative to it. False
// (and nothing changed) when the folder cannot be found or entered.
bool enterProgramFolder();

// ---- Arguments, folders and paths in UTF-8 ------------------------------------
//
// Every name the program and its tools hold is UTF-8, and every call here
// and in text_file.h takes and gives UTF-8. On Linux and in the web build
// (POSIX files) the bytes go to the system as they are; on Windows they are
// converted at the system call (the W calls), so a folder named outside the
// ANSI code page is found, and a name that is not UTF-8 names nothing.

// The program's arguments, argv[0] first, in UTF-8. Linux and the web: argv as it is.
// Windows: main's argv comes in the ANSI code page, where a character
// outside it is lost, so the command line is taken again in UTF-16, split
// the way the C runtime split it for main, and converted.
std::vector<std::string> programArguments(int argc, char** argv);

// What stands at a path (links followed).
enum class FileKind {
  Missing,  // nothing there, or a name that names nothing (not UTF-8 on Windows)
  Regular,  // a regular file on disk
  Folder,
  Other,        // a device, a pipe, a socket: never opened as content
  Unreachable,  // cannot be told: a folder on the way cannot be entered, or a link loops
};
struct FileInfo {
  FileKind kind = FileKind::Missing;
  bool readable = false;  // a regular file this process may open for reading
  int64_t bytes = 0;      // a regular file's size; 0 for the rest
};
FileInfo fileInfo(const char* path);

// True when path names a folder (links followed).
bool isFolder(const char* path);

// The names in a folder, UTF-8, without "." and "..", in the order the
// system lists them. Nothing when path is not a folder that can be listed.
std::optional<std::vector<std::string>> folderNames(const char* path);

// The size of an open file in bytes (as it is now, not as it was opened);
// negative when the system does not say.
int64_t openFileBytes(std::FILE* file);

// The current directory; "" when the system does not say.
std::string currentFolder();

// Makes path the current directory. False (and nothing changed) when it
// cannot be entered.
bool enterFolder(const char* path);

// A file for binary writing, made or emptied (fopen's "wb"). Null when it
// cannot be opened so.
std::FILE* openForWriting(const char* path);

// A std::filesystem::path from UTF-8, and a path's name back in UTF-8 (on
// Windows from and to the wide form std::filesystem keeps; on Linux and in
// the web build the
// bytes as they are). The standard library's own narrow forms read and give
// the ANSI code page on Windows: nothing outside the platform uses them.
std::filesystem::path pathFromUtf8(const std::string& text);
std::string utf8FromPath(const std::filesystem::path& path);

// ---- For the tools -----------------------------------------------------------
//
// What the authors' tools need of the system beyond the program's calls.

// A new file for binary writing, made only when nothing of that name
// exists: the name is taken in one step, so nothing is ever overwritten.
// Null when the name is taken or the file cannot be made.
std::FILE* createNewFile(const char* path);

// Hands memory that has been freed back to the system. The C library keeps
// freed blocks for reuse; a tool that has just dropped a large content set
// calls this so that its size goes down again.
void releaseFreedMemory();

// The most memory the process has held at once so far, MiB (its peak
// resident set); 0 when the system does not say.
double peakMemoryMiB();

// Makes the windows the program opens draw without being shown, for tools
// that render the show headless: on Linux SDL's offscreen driver, which
// needs no display; call it before the window class is registered. Windows
// has no such driver, and a window's pixels are only defined while it is
// shown, so there the windows are shown as ever; a page has only its
// canvas, and nothing changes.
void useOffscreenWindows();

// The silent output of the audio library (useSilentAudioOutput): audio/audio.h.

// ---- Window, GL context and message queue (user32, GDI, WGL) -------------
//
// One process, one GL window (window.cpp over sdl_window.cpp or
// win32_window.cpp). The calls keep Win32's order and failure points; on
// Windows each is the call it is named after. Where SDL fixes something at
// another moment (the pixel format when a GL window is made) the Linux
// stand-in does what it takes to give the Win32 outcome, and says so.

struct NativeWindow;                  // a window made by createWindow
using WindowHandle = NativeWindow*;   // HWND
using DeviceContext = NativeWindow*;  // HDC: the window itself stands in for its DC
using RenderContext = void*;          // HGLRC

// Window messages, with their Win32 values.
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_ACTIVATE = 0x0006;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;  // Alt, F10, or a key pressed with Alt held
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_SYSCOMMAND = 0x0112;

// WM_SYSCOMMAND wParams.
constexpr uintptr_t SC_CLOSE = 0xF060;
constexpr uintptr_t SC_SCREENSAVE = 0xF140;
constexpr uintptr_t SC_MONITORPOWER = 0xF170;

// WM_ACTIVATE wParams.
constexpr uintptr_t WA_INACTIVE = 0;
constexpr uintptr_t WA_ACTIVE = 1;

// Virtual-key codes (the ones with names; letters are 'A'..'Z' = 65..90 and
// digits '0'..'9' = 48..57, as in Win32).
constexpr uint8_t VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
                  VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14, VK_ESCAPE = 0x1B, VK_SPACE = 0x20,
                  VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25,
                  VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_SNAPSHOT = 0x2C, VK_INSERT = 0x2D,
                  VK_DELETE = 0x2E, VK_NUMPAD0 = 0x60, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SUBTRACT = 0x6D,
                  VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F, VK_F1 = 0x70, VK_F4 = 0x73, VK_F10 = 0x79,
                  VK_F12 = 0x7B, VK_NUMLOCK = 0x90, VK_SCROLL = 0x91, VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB,
                  VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD, VK_OEM_PERIOD = 0xBE, VK_OEM_2 = 0xBF,
                  VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB, VK_OEM_5 = 0xDC, VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE;

// One queued message (MSG).
struct Message {
  WindowHandle window = nullptr;  // target window; null for thread messages (WM_QUIT)
  uint32_t message = 0;           // WM_*
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

// The window class's procedure (WNDPROC).
using WindowProcedure = intptr_t (*)(WindowHandle window, uint32_t message, uintptr_t wParam,
                                     intptr_t lParam);

// RegisterClass: keeps the procedure for the class's windows (on Linux
// starting SDL's video first). False when that fails. One class at a time.
bool registerWindowClass(const char* className, WindowProcedure procedure);
// UnregisterClass. False when the class is not registered or a window of
// it still exists. On Linux SDL's video stays up until the process ends.
bool unregisterWindowClass(const char* className);

// ChangeDisplaySettings (mode, CDS_FULLSCREEN). Succeeds when the display
// offers exactly width x height with 32 bits per pixel (or, under Wayland,
// where modes cannot be switched, always: a desktop-sized full screen stands
// in, and the program keeps its picture 4:3 inside it). The mode is taken by
// the next full-screen createWindow. On Windows the switch is made here, and
// every refusal reads as DISP_CHANGE_BADMODE. In a web page the page's own
// full screen is entered here, and succeeds when the browser grants it.
constexpr int DISP_CHANGE_SUCCESSFUL = 0;
constexpr int DISP_CHANGE_BADMODE = -2;
int changeDisplayMode(int width, int height, int bitsPerPixel);
// ChangeDisplaySettings (null, 0): the desktop's own mode again (a page leaves its full screen).
void restoreDisplayMode();

// ShowCursor.
void showCursor(bool show);

// CreateWindowEx, reduced to what the program uses: a hidden window whose
// client area is width x height at (x, y), full screen in the mode chosen
// by changeDisplayMode when `fullscreen`, else an overlapped window with a
// sizing frame and a maximise box (on Windows its frame's corner at (x, y),
// as CreateWindowEx places it). Null on failure.
WindowHandle createWindow(const char* title, int x, int y, int width, int height, bool fullscreen);
// DestroyWindow. False for an unknown window.
bool destroyWindow(WindowHandle window);
// ShowWindow (SW_SHOW), SetForegroundWindow, SetFocus.
void showWindow(WindowHandle window);
void setForegroundWindow(WindowHandle window);
void setFocus(WindowHandle window);
// SetWindowText.
void setWindowText(WindowHandle window, const char* text);
// The window's title as last set (empty for an unknown window).
const char* windowText(WindowHandle window);
// Switches a window between full screen on the desktop's own mode (no mode
// change) and its windowed size; the new drawable size comes as WM_SIZE.
// False (nothing changed) for an unknown window or when the display refuses
// or does not carry the switch out within half a second (X11 without a
// window manager; the offscreen driver). On Windows: a popup over the whole
// monitor, false when its client area does not cover it.
bool setWindowFullscreen(WindowHandle window, bool fullscreen);
// The window's GL drawable in pixels (differs from its size in screen units
// on high-density displays), as the window system has it where it can tell
// (on Windows the client rectangle). 0 x 0 for an unknown window.
void drawableSize(WindowHandle window, int* width, int* height);

// GetDC / ReleaseDC.
DeviceContext getDeviceContext(WindowHandle window);
bool releaseDeviceContext(WindowHandle window, DeviceContext deviceContext);

// PIXELFORMATDESCRIPTOR, the fields the program sets.
constexpr uint32_t PFD_DOUBLEBUFFER = 0x01;
constexpr uint32_t PFD_DRAW_TO_WINDOW = 0x04;
constexpr uint32_t PFD_SUPPORT_OPENGL = 0x20;
constexpr uint8_t PFD_TYPE_RGBA = 0;
constexpr uint8_t PFD_MAIN_PLANE = 0;
struct PixelFormatDescriptor {
  uint16_t nSize = 40;  // bytes of the Win32 record
  uint16_t nVersion = 1;
  uint32_t dwFlags = 0;  // PFD_*
  uint8_t iPixelType = PFD_TYPE_RGBA;
  uint8_t cColorBits = 0;  // 16, 24 or 32
  uint8_t cAlphaBits = 0;
  uint8_t cAccumBits = 0;
  uint8_t cDepthBits = 0;
  uint8_t cStencilBits = 0;
  uint8_t cAuxBuffers = 0;
  uint8_t iLayerType = PFD_MAIN_PLANE;
};
// ChoosePixelFormat: not 0 when the request can be met by a GL window (on
// Linux and in a page 1, on Windows the number of the format Windows
// picked), else 0.
int choosePixelFormat(DeviceContext deviceContext, const PixelFormatDescriptor& descriptor);
// SetPixelFormat, once per window. On Linux SDL fixes a GL window's format
// when it makes the window, so this remakes the (still hidden) window with
// the format; false when that fails.
bool setPixelFormat(DeviceContext deviceContext, int format, const PixelFormatDescriptor& descriptor);

// wglCreateContext / wglMakeCurrent / wglDeleteContext / SwapBuffers.
// makeCurrent (null, null) releases the current context. swapBuffers on a
// null device context does nothing. Swaps wait for vertical sync where the
// driver offers it (on Windows WGL_EXT_swap_control), and then, while pacing is on, for the next tick of a
// steady schedule (frame_pacing.h), so that no display, however fast, and
// no driver that does not wait shows more frames a second than the pace.
RenderContext createRenderContext(DeviceContext deviceContext);
bool makeCurrent(DeviceContext deviceContext, RenderContext renderContext);
bool deleteRenderContext(RenderContext renderContext);
void swapBuffers(DeviceContext deviceContext);
// Frames a second that swaps are held to; 0 turns pacing off (tools that
// step their own clock and want every frame at once). DefaultSwapPace at start.
constexpr int DefaultSwapPace = 60;
void setSwapPacing(int framesPerSecond);

// PeekMessage (PM_REMOVE): takes the oldest message, false when none waits.
// Never waits. SDL's events become messages here: the window's close
// button and SIGINT/SIGTERM WM_CLOSE; keys WM_KEYDOWN/WM_KEYUP with
// virtual-key codes, or WM_SYSKEYDOWN/WM_SYSKEYUP for Alt, F10 and keys
// pressed or released with Alt held (bit 29 of lParam set while Alt is
// down), as the system menu's keys come on Windows; size changes WM_SIZE
// (drawable width in the low 16 bits of lParam, height in the high 16);
// focus changes WM_ACTIVATE. A key released while another window has the
// focus reads as released: SDL reports it when the focus goes.
// On Windows keys and system keys come as Windows delivers them (every
// virtual-key code, Windows' own lParam); the messages Windows sends to the
// window (WM_SIZE, WM_ACTIVATE, WM_CLOSE) wait in the same queue, unless
// they arrive while the procedure runs (see defWindowProc), when they go to
// it at once; the rest (painting, the mouse) gets Windows' default handling.
bool peekMessage(Message& message);
// PostMessage / PostQuitMessage: append to the queue.
void postMessage(const Message& message);
void postQuitMessage(int exitCode);
// DispatchMessage: runs the class's procedure for a message of a live
// window; thread messages and messages of unknown windows are not
// dispatched (result 0).
intptr_t dispatchMessage(const Message& message);
// DefWindowProc: Alt+F4 (WM_SYSKEYDOWN) becomes WM_SYSCOMMAND SC_CLOSE, and
// SC_CLOSE becomes WM_CLOSE, to the window's procedure; else nothing, 0
// (on Windows the frame's other commands, such as maximise, are carried out;
// the system menu's keyboard loop is never entered).
intptr_t defWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// ---- Audio library (the BASS 0.7 interface) --------------------------------
//
// A module of its own above this layer: audio/audio.h. A system supplies
// only its sound output (audio_device.h, port.h).

// ---- Bitmap reader (auxDIBImageLoad) ---------------------------------------

// A picture as 24-bit RGB, bottom row first (formats/bitmap.h).
using formats::BitmapHeader;
using formats::RgbImage;

// Reads a Windows bitmap file (1, 4, 8, 16, 24 or 32 bits per pixel, either
// header form, bottom-up or top-down) with the one decoder of
// formats/bitmap.h, the same on every system; a system supplies no reader.
// Nothing when the file cannot be read or is not such a bitmap, or has no
// pixels, or its header announces more pixel bytes than the file holds.
std::optional<RgbImage> readBitmap(const char* path);

// Reads the header of the bitmap file at path through the checked opening
// (a regular file only). Nothing when it cannot be opened or is no bitmap.
std::optional<BitmapHeader> readBitmapHeader(const char* path);

}  // namespace platform
