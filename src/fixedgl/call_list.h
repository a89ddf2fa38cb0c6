// call_list.h - every GL and GLU call the program and its tools make, once.
//
// FIXEDGL_CALL(result, name, member, (parameters), (arguments)) per call; the
// includer defines FIXEDGL_CALL before including this file, which expands it
// into the dispatch record's fields (calls.h), the wrappers the drawing code
// calls (gl.h) and each implementation's record (fixed_function.cpp,
// es2_layer.cpp). A call missing here does not compile in the drawing code;
// a call an implementation lacks does not link.
// Depends on types.h.
// No include guard: included once per expansion.

// Immediate mode
FIXEDGL_CALL(void, glBegin, begin, (GLenum mode), (mode))
FIXEDGL_CALL(void, glEnd, end, (), ())
FIXEDGL_CALL(void, glVertex3f, vertex3f, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))
FIXEDGL_CALL(void, glNormal3f, normal3f, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))
FIXEDGL_CALL(void, glTexCoord2f, texCoord2f, (GLfloat s, GLfloat t), (s, t))
FIXEDGL_CALL(void, glColor3f, color3f, (GLfloat r, GLfloat g, GLfloat b), (r, g, b))
FIXEDGL_CALL(void, glColor4f, color4f, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))
// Matrices
FIXEDGL_CALL(void, glMatrixMode, matrixMode, (GLenum mode), (mode))
FIXEDGL_CALL(void, glLoadIdentity, loadIdentity, (), ())
FIXEDGL_CALL(void, glPushMatrix, pushMatrix, (), ())
FIXEDGL_CALL(void, glPopMatrix, popMatrix, (), ())
FIXEDGL_CALL(void, glRotatef, rotatef, (GLfloat angle, GLfloat x, GLfloat y, GLfloat z), (angle, x, y, z))
FIXEDGL_CALL(void, glTranslatef, translatef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))
FIXEDGL_CALL(void, gluPerspective, perspective,
             (GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar), (fovy, aspect, zNear, zFar))
FIXEDGL_CALL(void, gluLookAt, lookAt,
             (GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centreX, GLdouble centreY,
              GLdouble centreZ, GLdouble upX, GLdouble upY, GLdouble upZ),
             (eyeX, eyeY, eyeZ, centreX, centreY, centreZ, upX, upY, upZ))
FIXEDGL_CALL(void, glViewport, viewport, (GLint x, GLint y, GLsizei width, GLsizei height),
             (x, y, width, height))
// Lighting, fog, texture generation, shading
FIXEDGL_CALL(void, glLightf, lightf, (GLenum light, GLenum pname, GLfloat value), (light, pname, value))
FIXEDGL_CALL(void, glLightfv, lightfv, (GLenum light, GLenum pname, const GLfloat* values),
             (light, pname, values))
FIXEDGL_CALL(void, glGetLightfv, getLightfv, (GLenum light, GLenum pname, GLfloat* values),
             (light, pname, values))
FIXEDGL_CALL(void, glFogf, fogf, (GLenum pname, GLfloat value), (pname, value))
FIXEDGL_CALL(void, glFogi, fogi, (GLenum pname, GLint value), (pname, value))
FIXEDGL_CALL(void, glFogfv, fogfv, (GLenum pname, const GLfloat* values), (pname, values))
FIXEDGL_CALL(void, glTexGeni, texGeni, (GLenum coord, GLenum pname, GLint value), (coord, pname, value))
FIXEDGL_CALL(void, glShadeModel, shadeModel, (GLenum mode), (mode))
FIXEDGL_CALL(void, glHint, hint, (GLenum target, GLenum mode), (target, mode))
// Capabilities and per-fragment state
FIXEDGL_CALL(void, glEnable, enable, (GLenum cap), (cap))
FIXEDGL_CALL(void, glDisable, disable, (GLenum cap), (cap))
FIXEDGL_CALL(GLboolean, glIsEnabled, isEnabled, (GLenum cap), (cap))
FIXEDGL_CALL(void, glBlendFunc, blendFunc, (GLenum source, GLenum destination), (source, destination))
FIXEDGL_CALL(void, glDepthFunc, depthFunc, (GLenum func), (func))
FIXEDGL_CALL(void, glDepthMask, depthMask, (GLboolean flag), (flag))
FIXEDGL_CALL(void, glCullFace, cullFace, (GLenum mode), (mode))
FIXEDGL_CALL(void, glScissor, scissor, (GLint x, GLint y, GLsizei width, GLsizei height),
             (x, y, width, height))
FIXEDGL_CALL(void, glPushAttrib, pushAttrib, (GLbitfield mask), (mask))
FIXEDGL_CALL(void, glPopAttrib, popAttrib, (), ())
FIXEDGL_CALL(void, glPushClientAttrib, pushClientAttrib, (GLbitfield mask), (mask))
FIXEDGL_CALL(void, glPopClientAttrib, popClientAttrib, (), ())
// State read back
FIXEDGL_CALL(void, glGetIntegerv, getIntegerv, (GLenum pname, GLint* values), (pname, values))
FIXEDGL_CALL(void, glGetFloatv, getFloatv, (GLenum pname, GLfloat* values), (pname, values))
FIXEDGL_CALL(void, glGetBooleanv, getBooleanv, (GLenum pname, GLboolean* values), (pname, values))
// Textures
FIXEDGL_CALL(void, glGenTextures, genTextures, (GLsizei count, GLuint* names), (count, names))
FIXEDGL_CALL(void, glDeleteTextures, deleteTextures, (GLsizei count, const GLuint* names), (count, names))
FIXEDGL_CALL(void, glBindTexture, bindTexture, (GLenum target, GLuint name), (target, name))
FIXEDGL_CALL(void, glTexParameterf, texParameterf, (GLenum target, GLenum pname, GLfloat value),
             (target, pname, value))
FIXEDGL_CALL(GLint, gluBuild2DMipmaps, build2DMipmaps,
             (GLenum target, GLint components, GLint width, GLint height, GLenum format, GLenum type,
              const void* data),
             (target, components, width, height, format, type, data))
FIXEDGL_CALL(GLint, gluScaleImage, scaleImage,
             (GLenum format, GLint widthIn, GLint heightIn, GLenum typeIn, const void* dataIn, GLint widthOut,
              GLint heightOut, GLenum typeOut, void* dataOut),
             (format, widthIn, heightIn, typeIn, dataIn, widthOut, heightOut, typeOut, dataOut))
// Pixels and frames
FIXEDGL_CALL(void, glPixelStorei, pixelStorei, (GLenum pname, GLint value), (pname, value))
FIXEDGL_CALL(void, glReadPixels, readPixels,
             (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels),
             (x, y, width, height, format, type, pixels))
FIXEDGL_CALL(void, glRasterPos2f, rasterPos2f, (GLfloat x, GLfloat y), (x, y))
FIXEDGL_CALL(void, glPixelZoom, pixelZoom, (GLfloat x, GLfloat y), (x, y))
FIXEDGL_CALL(void, glDrawPixels, drawPixels,
             (GLsizei width, GLsizei height, GLenum format, GLenum type, const void* pixels),
             (width, height, format, type, pixels))
FIXEDGL_CALL(void, glClearColor, clearColor, (GLclampf r, GLclampf g, GLclampf b, GLclampf a), (r, g, b, a))
FIXEDGL_CALL(void, glClearDepth, clearDepth, (GLclampd depth), (depth))
FIXEDGL_CALL(void, glClear, clear, (GLbitfield mask), (mask))
FIXEDGL_CALL(void, glFlush, flush, (), ())
FIXEDGL_CALL(void, glFinish, finish, (), ())
