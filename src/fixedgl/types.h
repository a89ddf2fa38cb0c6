// types.h - the GL scalar types, as <GL/gl.h> and <GLES2/gl2.h> define them
// (the same typedefs, so a file of the layer may see both spellings).
// Not here: the calls (gl.h) and their constants.
// Depends on nothing.
#pragma once

typedef unsigned int GLenum;
typedef unsigned char GLboolean;
typedef unsigned int GLbitfield;
typedef void GLvoid;
typedef int GLint;
typedef unsigned char GLubyte;
typedef unsigned int GLuint;
typedef int GLsizei;
typedef float GLfloat;
typedef float GLclampf;
typedef double GLdouble;
typedef double GLclampd;
typedef char GLchar;

// The calling convention of the system's GL entry points (32-bit Windows'
// opengl32 uses stdcall; everywhere else it is the default one).
#if defined(_WIN32) && !defined(_WIN64)
#define FIXEDGL_APIENTRY __stdcall
#else
#define FIXEDGL_APIENTRY
#endif
