// entry.h - start-up and shutdown of the demo, in their fixed order.
//
// Start-up: content, window, render state and textures, music and clock.
// Shutdown: music, content, window. Every start-up failure has been shown
// when startDemo returns and gives exit code 1. The entry (main.cpp) runs
// startDemo, the timeline and shutDownDemo; tools may run them the same way
// with their own timer and audio backend installed (capture does, and times
// the steps for its bench). Preview starts through startShow with its own
// title, content and music fallback, and takes a failure as a value.
// Depends on the display (its failure record too), the clock and the content.
#pragma once

#include "failure/failure.h"

#include <vector>

namespace driver {

constexpr char WindowTitle[] = "quorvane :: talvenhold";
constexpr int WindowWidth = 800;    // pixels
constexpr int WindowHeight = 600;   // pixels
constexpr int WindowBits = 32;      // bits per pixel
constexpr int StartFailedCode = 1;  // exit code after any start-up failure

// How long the start-up steps that read the content took (wall time, ms),
// for the bench.
struct StartUpTimes {
  double contentMs = 0.0;   // building the content: scene files, meshes, particle clouds
  double texturesMs = 0.0;  // render state and the texture library
};

// The step start-up stopped at, and the box the program shows for it.
enum class StartStep { None, Content, Window, RenderState, Music };
struct StartOutcome {
  StartStep failed = StartStep::None;  // None: the show is ready to run
  const char* text = nullptr;          // the step's box, not shown yet; null when the
  const char* caption = nullptr;       //   step has none of its own beyond the cause's
  unsigned flags = 0;                  // MB_* buttons | icon
  // What the reader that stopped start-up reported (file, line, kind, its
  // box): a refused mesh file, the texture library's failure, the music's.
  // Kind None for the window, which shows its own boxes.
  display::Failure cause;
  std::vector<display::Failure> reported;  // everything the readers reported, in order
};

// How a tool shapes the one start-up; the defaults are the program's.
struct StartSettings {
  const char* title = WindowTitle;  // the window's title
  bool contentReady = false;        // the caller has built the content and made it the one shown
  StartUpTimes* times = nullptr;    // when given, the content and texture steps are timed into it
  void* context = nullptr;          // handed to the hook
  // Starts the music and the clock in place of startMusic (a tool that
  // plays without sound where the music cannot play). May be null.
  bool (*musicStart)(void* context) = nullptr;
  // The readers show their boxes as they meet their failures, as in the
  // program; off, they only report them into the outcome.
  bool readerBoxes = true;
};

// Start-up in its order: content (unless ready), window, render state and
// textures, music and clock. On a failure the steps already taken stay as
// the program leaves them (the window closed after the render state, kept
// after the music) and the outcome holds the step's box, which is the
// caller's to show or to take as it is, and the reader's failure.
StartOutcome startShow(const StartSettings& how);

// The program's start-up: startShow, then its failure's box. 0 when the
// demo is ready to run, else the exit code to end with. A failure whose
// record ends the show with no box of the step's own (a refused mesh file,
// an audio failure) ends the process right after the reader's box: the
// readers only report, and this is where the process ends. With `times`,
// the content and texture steps are timed into it (the steps and what they
// show are the same).
int startDemo(StartUpTimes* times = nullptr);

// Releases everything; returns the exit code of the run: the quit
// message's wParam when the run was ended by it, else 0.
int shutDownDemo();

}  // namespace driver
