// surface.cpp - openSurface, closeSurface, largestFrameSide.
#define GL_GLEXT_PROTOTYPES 1
#include "surface.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>

namespace capture {

int largestFrameSide() {
  GLint renderbuffer = 0, viewport[2] = {0, 0};
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
  return std::min({int(renderbuffer), int(viewport[0]), int(viewport[1])});
}

bool openSurface(FrameSurface& surface, int width, int height, std::string& error) {
  surface = FrameSurface{};
  const int largest = largestFrameSide();
  if (width < 1 || height < 1 || width > largest || height > largest) {
    error = std::to_string(width) + "x" + std::to_string(height) +
            " is more than this GL draws (at most " + std::to_string(largest) + " a side)";
    return false;
  }
  // The window's depth precision, so that depth tests decide as they do there.
  GLint windowDepthBits = 16;
  glGetIntegerv(GL_DEPTH_BITS, &windowDepthBits);
  const GLenum depthFormat = windowDepthBits <= 16 ? GL_DEPTH_COMPONENT16
                             : windowDepthBits <= 24 ? GL_DEPTH_COMPONENT24
                                                     : GL_DEPTH_COMPONENT32;
  glGenFramebuffers(1, &surface.framebuffer);
  glGenRenderbuffers(1, &surface.colour);
  glGenRenderbuffers(1, &surface.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, surface.colour);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, surface.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, depthFormat, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, surface.framebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface.colour);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, surface.depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    closeSurface(surface);
    error = "this GL cannot draw a " + std::to_string(width) + "x" + std::to_string(height) +
            " frame off screen";
    return false;
  }
  surface.width = width;
  surface.height = height;
  return true;
}

void closeSurface(FrameSurface& surface) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (surface.framebuffer) glDeleteFramebuffers(1, &surface.framebuffer);
  if (surface.colour) glDeleteRenderbuffers(1, &surface.colour);
  if (surface.depth) glDeleteRenderbuffers(1, &surface.depth);
  surface = FrameSurface{};
}

}  // namespace capture
