// es2_api.h - the OpenGL ES 2.0 calls and constants the layer itself uses,
// looked up in the current context at start (so the layer needs no ES
// headers or libraries at build time, and WebGL's names serve as well).
// Internal to the layer. Not here: the subset the layer offers (gl.h).
// Depends on types.h.
#pragma once

#include "fixedgl/calls.h"
#include "fixedgl/types.h"

#include <cstddef>
#include <string>

namespace fixedgl::es2 {

// FIXEDGL_ES2(result, name, member, (parameters))
#define FIXEDGL_ES2_CALLS                                                                                \
  FIXEDGL_ES2(void, glActiveTexture, activeTexture, (GLenum))                                            \
  FIXEDGL_ES2(void, glAttachShader, attachShader, (GLuint, GLuint))                                      \
  FIXEDGL_ES2(void, glBindAttribLocation, bindAttribLocation, (GLuint, GLuint, const GLchar*))           \
  FIXEDGL_ES2(void, glBindBuffer, bindBuffer, (GLenum, GLuint))                                          \
  FIXEDGL_ES2(void, glBindTexture, bindTexture, (GLenum, GLuint))                                        \
  FIXEDGL_ES2(void, glBlendFunc, blendFunc, (GLenum, GLenum))                                            \
  FIXEDGL_ES2(void, glBufferData, bufferData, (GLenum, std::ptrdiff_t, const void*, GLenum))             \
  FIXEDGL_ES2(void, glClear, clear, (GLbitfield))                                                        \
  FIXEDGL_ES2(void, glClearColor, clearColor, (GLfloat, GLfloat, GLfloat, GLfloat))                      \
  FIXEDGL_ES2(void, glClearDepthf, clearDepthf, (GLfloat))                                               \
  FIXEDGL_ES2(void, glCompileShader, compileShader, (GLuint))                                            \
  FIXEDGL_ES2(GLuint, glCreateProgram, createProgram, ())                                                \
  FIXEDGL_ES2(GLuint, glCreateShader, createShader, (GLenum))                                            \
  FIXEDGL_ES2(void, glCullFace, cullFace, (GLenum))                                                      \
  FIXEDGL_ES2(void, glDeleteBuffers, deleteBuffers, (GLsizei, const GLuint*))                            \
  FIXEDGL_ES2(void, glDeleteShader, deleteShader, (GLuint))                                              \
  FIXEDGL_ES2(void, glDeleteTextures, deleteTextures, (GLsizei, const GLuint*))                          \
  FIXEDGL_ES2(void, glDepthFunc, depthFunc, (GLenum))                                                    \
  FIXEDGL_ES2(void, glDepthMask, depthMask, (GLboolean))                                                 \
  FIXEDGL_ES2(void, glDisable, disable, (GLenum))                                                        \
  FIXEDGL_ES2(void, glDisableVertexAttribArray, disableVertexAttribArray, (GLuint))                      \
  FIXEDGL_ES2(void, glDrawArrays, drawArrays, (GLenum, GLint, GLsizei))                                  \
  FIXEDGL_ES2(void, glDrawElements, drawElements, (GLenum, GLsizei, GLenum, const void*))                 \
  FIXEDGL_ES2(void, glEnable, enable, (GLenum))                                                          \
  FIXEDGL_ES2(void, glEnableVertexAttribArray, enableVertexAttribArray, (GLuint))                        \
  FIXEDGL_ES2(void, glFinish, finish, ())                                                                \
  FIXEDGL_ES2(void, glFlush, flush, ())                                                                  \
  FIXEDGL_ES2(void, glGenBuffers, genBuffers, (GLsizei, GLuint*))                                        \
  FIXEDGL_ES2(void, glGenTextures, genTextures, (GLsizei, GLuint*))                                      \
  FIXEDGL_ES2(void, glGetIntegerv, getIntegerv, (GLenum, GLint*))                                        \
  FIXEDGL_ES2(void, glGetProgramInfoLog, getProgramInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))        \
  FIXEDGL_ES2(void, glGetProgramiv, getProgramiv, (GLuint, GLenum, GLint*))                              \
  FIXEDGL_ES2(void, glGetShaderInfoLog, getShaderInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))          \
  FIXEDGL_ES2(void, glGetShaderiv, getShaderiv, (GLuint, GLenum, GLint*))                                \
  FIXEDGL_ES2(GLint, glGetUniformLocation, getUniformLocation, (GLuint, const GLchar*))                  \
  FIXEDGL_ES2(void, glLinkProgram, linkProgram, (GLuint))                                                \
  FIXEDGL_ES2(void, glPixelStorei, pixelStorei, (GLenum, GLint))                                         \
  FIXEDGL_ES2(void, glReadPixels, readPixels, (GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*))   \
  FIXEDGL_ES2(void, glScissor, scissor, (GLint, GLint, GLsizei, GLsizei))                                \
  FIXEDGL_ES2(void, glShaderSource, shaderSource, (GLuint, GLsizei, const GLchar* const*, const GLint*)) \
  FIXEDGL_ES2(void, glTexImage2D, texImage2D,                                                            \
              (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*))              \
  FIXEDGL_ES2(void, glTexParameterf, texParameterf, (GLenum, GLenum, GLfloat))                           \
  FIXEDGL_ES2(void, glTexParameteri, texParameteri, (GLenum, GLenum, GLint))                             \
  FIXEDGL_ES2(void, glUniform1i, uniform1i, (GLint, GLint))                                              \
  FIXEDGL_ES2(void, glUniform1f, uniform1f, (GLint, GLfloat))                                            \
  FIXEDGL_ES2(void, glUniform2f, uniform2f, (GLint, GLfloat, GLfloat))                                   \
  FIXEDGL_ES2(void, glUniform3fv, uniform3fv, (GLint, GLsizei, const GLfloat*))                          \
  FIXEDGL_ES2(void, glUniform4fv, uniform4fv, (GLint, GLsizei, const GLfloat*))                          \
  FIXEDGL_ES2(void, glUniformMatrix3fv, uniformMatrix3fv, (GLint, GLsizei, GLboolean, const GLfloat*))   \
  FIXEDGL_ES2(void, glUniformMatrix4fv, uniformMatrix4fv, (GLint, GLsizei, GLboolean, const GLfloat*))   \
  FIXEDGL_ES2(void, glUseProgram, useProgram, (GLuint))                                                  \
  FIXEDGL_ES2(void, glVertexAttrib4fv, vertexAttrib4fv, (GLuint, const GLfloat*))                        \
  FIXEDGL_ES2(void, glVertexAttribPointer, vertexAttribPointer,                                          \
              (GLuint, GLint, GLenum, GLboolean, GLsizei, const void*))                                  \
  FIXEDGL_ES2(void, glViewport, viewport, (GLint, GLint, GLsizei, GLsizei))

// Inside this namespace the name hides the enum fixedgl::Api, which parseApi and choose use. The
// pointers have no initialisers, so load has to succeed before a call goes through them;
// startBatches, for one, calls genBuffers at once.
struct Api {
// Keeps the third argument as the field and drops the GL name: the glClear entry becomes a pointer
// called clear that takes a GLbitfield. The calling convention is part of the pointer type because
// the driver's functions are entered directly, and a mismatch would upset the stack where
// conventions differ.
#define FIXEDGL_ES2(result, name, member, parameters) result(FIXEDGL_APIENTRY* member) parameters;
  // One field per list entry, in list order. The list stays defined after this expansion, so it
  // can be expanded again with another FIXEDGL_ES2, and a call added there gains its field here
  // without another edit.
  FIXEDGL_ES2_CALLS
#undef FIXEDGL_ES2
};

// One record shared by the layer's code. resumeContext switches only the outer record, active, and
// does not refill this one, so the pointers stay those of the last load.
extern Api gl;  // the current ES 2.0 context's calls (es2_layer.cpp)

// Fills gl from lookup; false naming the first call the context lacks.
bool load(Lookup lookup, std::string& error);

// ES 2.0's own values the subset does not name.
constexpr GLenum NEAREST = 0x2600;
// ES 2.0 has no plain GL_CLAMP. It also needs this wrap mode, with a filter that uses no mipmaps,
// for a texture whose sides are not powers of two; otherwise sampling gives black.
constexpr GLenum CLAMP_TO_EDGE = 0x812F;
// In ES 2.0 texImage2D converts no formats, so its internal format and its format argument must be
// the same value.
constexpr GLenum RGBA = 0x1908;
// Goes with the tightly packed arrays gather builds: pointAt passes stride 0, so three floats per
// vertex means 12 bytes from one vertex to the next.
constexpr GLenum FLOAT = 0x1406;
// vertexAttribPointer records the buffer bound here at the moment of the call, so pointAt binds
// first. Binding another buffer later does not move attributes already pointed.
constexpr GLenum ARRAY_BUFFER = 0x8892;
// While a buffer is bound here, the last argument of drawElements is a byte offset into it, which
// is why drawBatch passes nullptr for the start. WebGL refuses to bind one buffer to both this
// target and ARRAY_BUFFER.
constexpr GLenum ELEMENT_ARRAY_BUFFER = 0x8893;
// Must match the uint16_t elements of Sharing::indices: 3000 indices fill 6000 bytes. Wider
// indices need an extension in ES 2.0, hence the limit on distinct vertices in findSharing.
constexpr GLenum UNSIGNED_SHORT = 0x1403;
// A usage hint that affects speed, not results. drawBatch replaces the stream buffer's whole
// contents at each upload, so draws already issued keep the data they were given.
constexpr GLenum STREAM_DRAW = 0x88E0;
// For buffers filled once and drawn repeatedly: an attribute's values met again in the same or the
// next frame, and the indices of a sharing.
constexpr GLenum STATIC_DRAW = 0x88E4;
constexpr GLenum FRAGMENT_SHADER = 0x8B30;
constexpr GLenum VERTEX_SHADER = 0x8B31;
// compileShader returns nothing and raises no GL error for bad source, so a failure shows only
// when this is queried with getShaderiv.
constexpr GLenum COMPILE_STATUS = 0x8B81;
// Queried with getProgramiv. Two shaders that compile can still fail to link, for example when a
// varying's type differs between them. Locations given to bindAttribLocation take effect only at
// the next link.
constexpr GLenum LINK_STATUS = 0x8B82;
// The length counts the terminating null, so a three-character log reports 4; it is 0 when there
// is no log.
constexpr GLenum INFO_LOG_LENGTH = 0x8B84;
// Unit n is TEXTURE0 + n for activeTexture, but a sampler uniform takes n alone: unit 1 is 0x84C1
// in the first and 1 in the second.
constexpr GLenum TEXTURE0 = 0x84C0;

}  // namespace fixedgl::es2
