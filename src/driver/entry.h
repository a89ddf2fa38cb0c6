// entry.h - start-up and shutdown of the demo, in their fixed order.
//
// Start-up: content, window, render state and textures, music and clock.
// Shutdown: music, content, window. Every start-up failure has been shown
// when startDemo returns and gives exit code 1. The entry (main.cpp) runs
// startDemo, the timeline and shutDownDemo; tools may run them the same way
// with their own timer and audio backend installed (capture does, and times
// the steps for its bench).
// Depends on the display, the clock and the content.
#pragma once

namespace driver {

constexpr char WindowTitle[] = "quorvane :: talvenhold";
constexpr int WindowWidth = 800;   // pixels
constexpr int WindowHeight = 600;  // pixels
constexpr int WindowBits = 32;     // bits per pixel
constexpr int StartFailedCode = 1; // exit code after any start-up failure

// How long the start-up steps that read the content took (wall time, ms),
// for the bench.
struct StartUpTimes {
  double contentMs = 0.0;   // building the content: scene files, meshes, particle clouds
  double texturesMs = 0.0;  // render state and the texture library
};

// 0 when the demo is ready to run, else the exit code to end with. With
// `times`, the content and texture steps are timed into it (the steps and
// what they show are the same).
int startDemo(StartUpTimes* times = nullptr);

// Releases everything; returns the exit code of the run: the quit
// message's wParam when the run was ended by it, else 0.
int shutDownDemo();

}  // namespace driver
