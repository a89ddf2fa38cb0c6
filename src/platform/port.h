// port.h - every call a system supplies, each with its contract: the list a
// port's folder (sdl/, win32/, web/; template/ shows the least that
// compiles) defines, and nothing else does.
//
// Two kinds of call. The system* calls are the system's part of a stand-in
// whose portable part is in this folder (window.cpp, boxes.cpp,
// process.cpp, the headless context's doubles/headless_gl.cpp) or the
// audio library's device (audio/): the portable half checks what it is given
// before it calls them, as each contract says. The others are calls of
// platform.h and text_file.h that a system gives whole; they are named here
// again so that this one header lists everything a port defines, and their
// contracts stay where the program reads them (platform.h, text_file.h).
// The portable records these calls use stay in their concern's header:
// NativeWindow in window_system.h, AudioDevice in audio_device.h.
// Included by the system folders, the portable half, the audio library
// (audio/, which feeds the device) and the tests of a system's own calls;
// nothing else includes it.
// Depends on platform.h, audio_device.h and text_file.h (records only).
#pragma once

#include "platform/audio_device.h"
#include "platform/platform.h"
#include "platform/text_file.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fixedgl {
enum class Api;
}

namespace platform {

// ---- Boxes (boxes.cpp keeps the presenter) ----------------------------------

// The system's dialog, or consoleBox where none can be shown (no display,
// or after useConsoleBoxes; see consoleBoxesOnly).
int systemBox(const char* text, const char* caption, unsigned flags);
// Given to the port by boxes.cpp: true once useConsoleBoxes has been called.
bool consoleBoxesOnly();

// ---- Timer (process.cpp keeps the source) -----------------------------------

// The system's millisecond count, wrapping at 2^32 like timeGetTime.
uint32_t systemMilliseconds();

// ---- Window, GL context and message queue (window.cpp keeps the books) ------
//
// window.cpp checks every handle (a window or context that is not live is
// refused before a system call is made), so these are only ever given live
// windows and contexts. The system also defines SystemWindow and
// SystemWindowFree (window_system.h), its own part of a window.

// The steps that bring a window before the viewer.
enum class WindowStep {
  Show,        // ShowWindow (SW_SHOW)
  Foreground,  // SetForegroundWindow
  Focus,       // SetFocus
};

// RegisterClass's and UnregisterClass's own part (the name and procedure
// are checked and kept by window.cpp). False when the system refuses.
bool systemRegisterClass(const char* className);
bool systemUnregisterClass();

// Makes the system's part of a window that is already live (its title
// set): hidden, its client area width x height at (x, y), full screen in
// the chosen mode when `fullscreen`. False (the window is then forgotten)
// when the system cannot make it.
bool systemCreateWindow(NativeWindow& window, int x, int y, int width, int height, bool fullscreen);
// DestroyWindow's system part; the window is forgotten after it.
void systemDestroyWindow(NativeWindow& window);

// Carries out one of those steps.
void systemWindowStep(NativeWindow& window, WindowStep step);
// Shows the window's title as it now stands.
void systemShowTitle(NativeWindow& window);
// The drawable's size in pixels as the system has it now; left as given
// (0 x 0) where the system cannot tell.
void systemDrawableSize(NativeWindow& window, int& width, int& height);
// ReleaseDC's system part.
bool systemReleaseDeviceContext(NativeWindow& window);

// ChoosePixelFormat and SetPixelFormat for a descriptor window.cpp has
// accepted; setting is asked once per window.
int systemChoosePixelFormat(NativeWindow& window, const PixelFormatDescriptor& descriptor);
bool systemSetPixelFormat(NativeWindow& window, int format, const PixelFormatDescriptor& descriptor);

// wglCreateContext, wglMakeCurrent (null, null releases the current
// context) and wglDeleteContext; null or false when the system refuses.
RenderContext systemCreateContext(NativeWindow& window);
bool systemMakeCurrent(NativeWindow* window, RenderContext context);
bool systemDeleteContext(RenderContext context);
// Makes swaps of the current context wait for the display where the driver
// can (a swap interval of 1).
void systemWaitForDisplay();

// SwapBuffers itself; the pace is kept by window.cpp.
void systemSwapBuffers(NativeWindow& window);
// A monotonic clock in nanoseconds, and a sleep until a moment on it (never
// spinning; a wait cut short waits again for what is left).
int64_t systemMonotonicNs();
void systemSleepUntilNs(int64_t deadlineNs);
// Whether that sleep can end only at one of the display's frames (a page's
// animation frames): the pace then keeps its schedule for a frame the sleep
// let go late (frame_pacing.h).
bool systemSleepsEndAtDisplayFrames();

// Brings what the system has for the program into the queue (SDL's events,
// Windows' messages), without waiting.
void systemPumpMessages();

// DefWindowProc for a WM_SYSCOMMAND other than SC_CLOSE (the frame's own
// commands on Windows); 0 where the system has none.
intptr_t systemFrameCommand(NativeWindow& window, uintptr_t wParam, intptr_t lParam);

// Given whole (platform.h): the display mode, the cursor, the full-screen
// switch, posting to the queue, offscreen windows, the context's queries.
int changeDisplayMode(int width, int height, int bitsPerPixel);
void restoreDisplayMode();
void showCursor(bool show);
bool setWindowFullscreen(WindowHandle window, bool fullscreen);
void postMessage(const Message& message);
void postQuitMessage(int exitCode);
void useOffscreenWindows();
bool glContextCurrent();
void* glProcAddress(const char* name);

// ---- Files, folders and the program (given whole: platform.h, text_file.h) --

ContentFile openContentFile(const char* path);
FileInfo fileInfo(const char* path);
std::optional<std::vector<std::string>> folderNames(const char* path);
int64_t openFileBytes(std::FILE* file);
std::FILE* createNewFile(const char* path);
std::FILE* openForWriting(const char* path);
std::string currentFolder();
bool enterFolder(const char* path);
std::filesystem::path pathFromUtf8(const std::string& text);
std::string utf8FromPath(const std::filesystem::path& path);
std::vector<std::string> programArguments(int argc, char** argv);
std::string programFolder();
bool enterProgramFolder();
void releaseFreedMemory();
double peakMemoryMiB();

// ---- Sound device (the audio library feeds it) ------------------------------

// The system's output, as audio_device.h's AudioDevice describes one: SDL2's
// audio device, waveOut, Web Audio.
const AudioDevice& systemAudioDevice();
// Raises the calling thread's priority as far as the system lets a program:
// the library's feeding thread calls it, for feeding late is heard (a system
// without threads has no feeding thread, and nothing to raise).
void raiseFeedingPriority();

// ---- Headless GL context of the tests and benchmarks -----------------------
//
// In the doubles library, not the program's: doubles/headless_gl.cpp opens it
// once and keeps why it could not be; doubles/headless_gl.h says what it is.

// Makes the context and what it draws into. Called once; false with a reason
// when either cannot be had.
bool systemOpenHeadlessGl(std::string& error);
// Makes the opened context current; false with a reason when it cannot be.
bool systemBindHeadlessGl(std::string& error);
// Releases the opened context from the calling thread.
void systemReleaseHeadlessGl();
// Only a system whose contexts come in both kinds (SDL: GL 1.x and ES 2.0)
// gives this one (headless_gl.h); only the tests that draw both ways call it.
bool makeHeadlessGlCurrent(fixedgl::Api api, std::string& error);

}  // namespace platform
