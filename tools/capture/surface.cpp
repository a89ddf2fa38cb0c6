// surface.cpp - openSurface, closeSurface, largestFrameSide.
//
// Framebuffer objects are beyond OpenGL 1.1, so their functions are looked
// up in the context (fixedgl/framebuffers.h); either kind of context serves.
#include "surface.h"

#include "platform/platform.h"

#include "fixedgl/framebuffers.h"
#include "fixedgl/gl.h"

#include <algorithm>

namespace capture {

// Makes, binds and deletes an off-screen colour and depth target through OpenGL framebuffer
// objects. Opening checks the size against the smallest of three GL limits, builds both buffers
// and leaves the new framebuffer bound, so later drawing lands in it until it is closed. Closing
// also cleans up after an incomplete open. All of it needs a current GL context. A limit whose
// query sets nothing stays 0, which refuses every size.
int largestFrameSide() {
  GLint renderbuffer = 0, viewport[2] = {0, 0};
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
  return std::min({int(renderbuffer), int(viewport[0]), int(viewport[1])});
}

// Overwrites the names in `surface` without deleting them, so a surface that is still open must be
// closed first.
bool openSurface(FrameSurface& surface, int width, int height, std::string& error) {
  surface = FrameSurface{};
  const int largest = largestFrameSide();
  if (width < 1 || height < 1 || width > largest || height > largest) {
    error = std::to_string(width) + "x" + std::to_string(height) + " is more than this GL draws (at most " +
            std::to_string(largest) + " a side)";
    return false;
  }
  // The window's depth precision, so that depth tests decide as they do there.
  GLint windowDepthBits = 16;
  // Asked before the new framebuffer is bound, because GL_DEPTH_BITS describes the one bound at
  // the time; 16 stands if the query sets nothing.
  glGetIntegerv(GL_DEPTH_BITS, &windowDepthBits);
  fixedgl::FramebufferCalls gl;
  if (!fixedgl::framebufferCalls(platform::glProcAddress, gl)) {
    error = "this GL has no framebuffer objects to draw a frame off screen";
    return false;
  }
  // Rounds up to the next format: 16 bits or fewer give 16, 24 gives 24, 32 gives 32.
  const GLenum depthFormat = windowDepthBits <= 16   ? GL_DEPTH_COMPONENT16
                             : windowDepthBits <= 24 ? GL_DEPTH_COMPONENT24
                                                     : GL_DEPTH_COMPONENT32;
  gl.genFramebuffers(1, &surface.framebuffer);
  gl.genRenderbuffers(1, &surface.colour);
  gl.genRenderbuffers(1, &surface.depth);
  gl.bindRenderbuffer(GL_RENDERBUFFER, surface.colour);
  gl.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  gl.bindRenderbuffer(GL_RENDERBUFFER, surface.depth);
  gl.renderbufferStorage(GL_RENDERBUFFER, depthFormat, width, height);
  gl.bindRenderbuffer(GL_RENDERBUFFER, 0);
  gl.bindFramebuffer(GL_FRAMEBUFFER, surface.framebuffer);
  gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface.colour);
  gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, surface.depth);
  if (gl.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    // The names are already in `surface`, so this deletes them and binds framebuffer 0 again.
    closeSurface(surface);
    error =
        "this GL cannot draw a " + std::to_string(width) + "x" + std::to_string(height) + " frame off screen";
    return false;
  }
  surface.width = width;
  surface.height = height;
  return true;
}

// Closing twice does no harm: the names are zeroed at the end, and zero names are skipped.
void closeSurface(FrameSurface& surface) {
  fixedgl::FramebufferCalls gl;
  // Without the calls no surface was ever made.
  if (fixedgl::framebufferCalls(platform::glProcAddress, gl)) {
    gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
    if (surface.framebuffer) gl.deleteFramebuffers(1, &surface.framebuffer);
    if (surface.colour) gl.deleteRenderbuffers(1, &surface.colour);
    if (surface.depth) gl.deleteRenderbuffers(1, &surface.depth);
  }
  surface = FrameSurface{};
}

}  // namespace capture
