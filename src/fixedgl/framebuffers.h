// framebuffers.h - the calls of framebuffer objects, for what draws a frame
// off screen: capture's surface (tools/capture/surface.cpp) and the Windows
// headless context of the tests (platform/doubles/win32_headless_gl.cpp).
//
// Neither OpenGL 1.1 (all that Windows' opengl32 exports) nor the GL subset
// declares them, so they are looked up by name in the current context: under
// their core names (GL 3.0, ARB_framebuffer_object and ES 2.0 share them),
// else under EXT_framebuffer_object's, whose calls and enumerants are the
// same for what is used here. Either kind of context serves.
// Depends on the GL scalar types (types.h) and a lookup of the context's
// entry points (platform::glProcAddress).
#pragma once

#include "fixedgl/types.h"

#include <string>

namespace fixedgl {

struct FramebufferCalls {
  void(FIXEDGL_APIENTRY* genFramebuffers)(GLsizei, GLuint*);
  void(FIXEDGL_APIENTRY* deleteFramebuffers)(GLsizei, const GLuint*);
  void(FIXEDGL_APIENTRY* bindFramebuffer)(GLenum, GLuint);
  void(FIXEDGL_APIENTRY* framebufferRenderbuffer)(GLenum, GLenum, GLenum, GLuint);
  GLenum(FIXEDGL_APIENTRY* checkFramebufferStatus)(GLenum);
  void(FIXEDGL_APIENTRY* genRenderbuffers)(GLsizei, GLuint*);
  void(FIXEDGL_APIENTRY* deleteRenderbuffers)(GLsizei, const GLuint*);
  void(FIXEDGL_APIENTRY* bindRenderbuffer)(GLenum, GLuint);
  void(FIXEDGL_APIENTRY* renderbufferStorage)(GLenum, GLenum, GLsizei, GLsizei);
};

using ProcAddress = void* (*)(const char* name);

namespace framebuffer_detail {

template <typename Call>
bool lookUp(ProcAddress procAddress, Call& call, const char* name) {
  call = reinterpret_cast<Call>(procAddress(name));
  if (!call) call = reinterpret_cast<Call>(procAddress((std::string(name) + "EXT").c_str()));
  return call != nullptr;
}

}  // namespace framebuffer_detail

// The calls of the current context; false when it lacks one of them.
inline bool framebufferCalls(ProcAddress procAddress, FramebufferCalls& gl) {
  using framebuffer_detail::lookUp;
  return lookUp(procAddress, gl.genFramebuffers, "glGenFramebuffers") &&
         lookUp(procAddress, gl.deleteFramebuffers, "glDeleteFramebuffers") &&
         lookUp(procAddress, gl.bindFramebuffer, "glBindFramebuffer") &&
         lookUp(procAddress, gl.framebufferRenderbuffer, "glFramebufferRenderbuffer") &&
         lookUp(procAddress, gl.checkFramebufferStatus, "glCheckFramebufferStatus") &&
         lookUp(procAddress, gl.genRenderbuffers, "glGenRenderbuffers") &&
         lookUp(procAddress, gl.deleteRenderbuffers, "glDeleteRenderbuffers") &&
         lookUp(procAddress, gl.bindRenderbuffer, "glBindRenderbuffer") &&
         lookUp(procAddress, gl.renderbufferStorage, "glRenderbufferStorage");
}

}  // namespace fixedgl
