// window.h - the one GL window: opening and closing, the projection set on
// every resize, the window procedure and the once-per-frame message pump.
//
// Process-wide: DisplayWindow (handles and the full-screen switch) and
// WindowInput (what the messages left: written by windowProcedure and
// pumpMessages, read by the segment runner and the entry). Every failure of
// opening or closing is shown in a box with its fixed text.
// Not here: the render state set once the window is open (render_state.h).
// Depends on the platform layer and GL/GLU.
#pragma once

#include "platform/platform.h"

#include <cstdint>

namespace display {

struct DisplayWindowState {
  platform::WindowHandle window = nullptr;          // the GL window
  platform::DeviceContext deviceContext = nullptr;  // buffers are swapped on it
  platform::RenderContext renderContext = nullptr;  // current from opening to closing
  bool fullscreen = true;  // full-screen mode in use; off after the windowed fallback
};

extern DisplayWindowState DisplayWindow;

constexpr int KeyCount = 256;  // virtual-key codes the key table holds

// What the window's messages have left, in one record: a run starts from a
// fresh one (WindowInput = InputState{}), so a field added here is reset
// with the others.
struct InputState {
  uint8_t keys[KeyCount] = {};  // by virtual-key code: 1 while down, else 0
  bool quitRequested = false;   // the quit message has been taken
  int32_t exitCode = 0;         // wParam of the last message taken
  // Escape key-down messages (presses and auto-repeats) handled and not yet
  // acted on. The runner ends one segment for each and takes it back, so a
  // press ends one segment however many frames the key stays down.
  int32_t escapePresses = 0;
};

extern InputState WindowInput;

// The window class's name, and the caption of the windowed-fallback question.
constexpr char WindowClassName[] = "OpenGL";
constexpr char FallbackCaption[] = "Tavu GL";

// Opens the window with its GL context current; false after a failure has
// been shown. `fullscreen` switches the display to width x height x bits.
bool openDisplayWindow(const char* title, int width, int height, int bits, bool fullscreen);

// Releases whatever opening acquired, every step even after a failed one.
void closeDisplayWindow();

// The picture is 4:3 whatever the drawable's shape (a desktop-sized full
// screen where the display mode cannot be switched, a resized window, a
// high-density drawable): the viewport is the largest centred 4:3
// rectangle of the drawable, and what is outside it stays as cleared (black).
constexpr int PictureAspectWidth = 4;
constexpr int PictureAspectHeight = 3;

struct Viewport {
  int x = 0, y = 0;           // lower left corner in the drawable, pixels
  int width = 1, height = 1;  // pixels, at least 1 each
};

// The picture's rectangle in a drawable of width x height pixels (sizes
// below 1 taken as 1).
Viewport pictureViewport(int width, int height);

// Viewport and projection for a drawable of width x height pixels: the
// picture's rectangle, with the perspective's aspect taken from it. Changes
// nothing while no GL context is current.
void resizeViewport(int width, int height);

intptr_t windowProcedure(platform::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Takes at most one message from the queue and handles it. Never waits.
void pumpMessages();

}  // namespace display
