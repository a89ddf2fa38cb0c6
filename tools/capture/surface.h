// surface.h - an off-screen frame buffer for frames of any size: a colour
// and a depth buffer of width x height, the depth as deep as the window's,
// so that a frame drawn into it differs from the window's only in size.
//
// While bound, everything drawn goes into it and pictures are read from it.
// Not here: the viewport inside it (display::resizeViewport keeps 4:3).
// Depends on GL 3.0 frame buffer objects (Mesa offers them in the
// compatibility context).
#pragma once

#include <cstdint>
#include <string>

namespace capture {

struct FrameSurface {
  uint32_t framebuffer = 0;  // GL names; 0 while closed
  uint32_t colour = 0;
  uint32_t depth = 0;
  int width = 0;   // pixels
  int height = 0;  // pixels
};

// The largest frame this GL can draw, pixels a side.
int largestFrameSide();

// Makes and binds a surface; false with a reason (too large for this GL,
// or incomplete), with nothing left bound or made.
bool openSurface(FrameSurface& surface, int width, int height, std::string& error);

// Unbinds and deletes it (the window is drawn into again).
void closeSurface(FrameSurface& surface);

}  // namespace capture
