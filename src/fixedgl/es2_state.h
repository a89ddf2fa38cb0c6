// es2_state.h - the ES 2.0 layer's records, shared by its files: the
// fixed-function state (what glPushAttrib saves), the pixel store, the
// matrix and attribute stacks (fixed arrays: a push copies, never
// allocates), the gathered vertices and what has been sent to ES 2.0.
// Internal to the layer.
//
// One Layer lives per started context (es2_layer.cpp owns it); every call
// of the layer reads and writes it through es2::layer. The rule that spans
// the layer's files: whatever changes how later vertices are drawn calls
// changing() first, so the vertices gathered so far are drawn with the
// state they were gathered under.
// Not here: the calls themselves (es2_layer.cpp, es2_pixels.cpp), sending
// vertices (es2_batch.cpp), the shaders (es2_programs.cpp).
// Depends on es2_programs.h, es2_batch.h, glu_math.h and gl.h's constants.
#pragma once

#include "fixedgl/es2_batch.h"
#include "fixedgl/es2_programs.h"
#include "fixedgl/gl.h"
#include "fixedgl/glu_math.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace fixedgl::es2 {

// GL 1.x values the subset's callers never name but its defaults are.
constexpr GLenum Exp = 0x0800;        // GL_EXP, the initial fog mode
constexpr GLenum EyeLinear = 0x2400;  // GL_EYE_LINEAR, the initial texture generation
constexpr GLenum Less = 0x0201;       // GL_LESS
constexpr GLenum Zero = 0;            // GL_ZERO
constexpr GLenum Rgba = 0x1908;       // GL_RGBA

constexpr int MatrixStackDepth = 32;  // Mesa's depth of both matrix stacks
constexpr int AttribStackDepth = 16;  // GL_MAX_ATTRIB_STACK_DEPTH
constexpr int ClientStackDepth = 16;  // GL_MAX_CLIENT_ATTRIB_STACK_DEPTH

struct Light {
  float ambient[4] = {0, 0, 0, 1};
  float diffuse[4] = {0, 0, 0, 1};
  float specular[4] = {0, 0, 0, 1};
  float position[4] = {0, 0, 1, 0};     // eye coordinates
  float spotDirection[3] = {0, 0, -1};  // eye coordinates
  float spotExponent = 0;               // 0 to 128
  float spotCutoff = 180;               // degrees: 0 to 90, or 180 (no cone)
  bool enabled = false;
};

// Everything glPushAttrib(GL_ALL_ATTRIB_BITS) saves, at GL's initial values.
struct FixedState {
  float colour[4] = {1, 1, 1, 1};
  float normal[3] = {0, 0, 1};
  float texCoord[2] = {0, 0};
  bool lighting = false, fog = false, texture2d = false, genS = false, genT = false;
  bool blend = false, depthTest = false, cullFace = false, scissorTest = false, alphaTest = false;
  Light lights[MaxLights];
  GLenum fogMode = Exp;
  float fogStart = 0, fogEnd = 1, fogDensity = 1;
  float fogColour[4] = {0, 0, 0, 0};
  GLenum genModeS = EyeLinear, genModeT = EyeLinear;
  GLenum blendSource = GL_ONE, blendDestination = Zero;
  GLenum depthFunc = Less;
  bool depthMask = true;
  GLenum cullFaceMode = GL_BACK;
  GLint scissorBox[4] = {0, 0, 0, 0};
  GLint viewport[4] = {0, 0, 0, 0};
  float clearColour[4] = {0, 0, 0, 0};
  double clearDepth = 1;
  GLenum matrixMode = GL_MODELVIEW;
  GLuint texture = 0;  // bound to GL_TEXTURE_2D
  GLenum shadeModel = GL_SMOOTH;
  GLenum fogHint = GL_DONT_CARE;
  float raster[3] = {0, 0, 0};  // window x, y (pixels) and depth (0 to 1)
  bool rasterValid = true;
  float zoomX = 1, zoomY = 1;
};

// What glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT) saves.
struct PixelStore {
  GLint pack = 4, unpack = 4;  // bytes: 1, 2, 4 or 8
};

// A matrix stack: matrices[0 .. depth - 1], the last the current one.
struct Stack {
  Matrix matrices[MatrixStackDepth];
  int depth = 1;  // 1 .. MatrixStackDepth
  float* top() { return matrices[depth - 1]; }
};

struct Layer {
  FixedState s;
  PixelStore pixels;
  FixedState attribStack[AttribStackDepth];
  int attribDepth = 0;  // 0 .. AttribStackDepth
  PixelStore clientStack[ClientStackDepth];
  int clientDepth = 0;  // 0 .. ClientStackDepth
  Stack modelview, projection;
  // State generations: a program whose sent numbers differ gets that part
  // of the uniforms again.
  uint64_t matricesGeneration = 1, lightsGeneration = 1, fogGeneration = 1;
  float mvp[16] = {}, normal[9] = {};
  uint64_t derivedGeneration = 0;  // of mvp and normal
  // The run of glBegin/glEnd under way.
  bool inRun = false;
  GLenum runMode = GL_TRIANGLES;
  Vertex quad[4] = {};
  int runCount = 0;             // vertices of the run's unfinished primitive
  size_t runStart = 0;          // where the run's triangles begin in pending
  std::vector<Vertex> pending;  // triangles not drawn yet, all with the same state
  std::vector<Program> programs;
  Program* current = nullptr;  // the program last used (null after other programs)
  PixelProgram pixelProgram;
  GLuint pixelTexture = 0;
  Batches batches;                      // what the vertex arrays hold and point at
  std::unordered_set<GLuint> complete;  // texture names with every mipmap level
  std::set<std::string> faultsSeen;
  long draws = 0;     // draw calls made since start
  int64_t sent = 0;   // bytes handed to ES 2.0 since start (vertices, uniforms, images)
};

extern std::unique_ptr<Layer> layer;  // the current context's (es2_layer.cpp)

// Reports text once per context (fault.h).
void fault(const std::string& text);
std::string hex(GLenum value);  // "0x0B21"

// Draws what was gathered, if anything, with the current state.
void changing();

// The pixel path (es2_pixels.cpp): the pixel store and its stack, reading
// the frame, drawing a picture at the raster position. pixelsStarted makes
// what it needs in a fresh context; false with the reason.
bool pixelsStarted(std::string& error);
void pixelStorei(GLenum pname, GLint value);
void pushClientAttrib(GLbitfield mask);
void popClientAttrib();
void readPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels);
void rasterPos2f(GLfloat x, GLfloat y);
void pixelZoom(GLfloat x, GLfloat y);
void drawPixels(GLsizei width, GLsizei height, GLenum format, GLenum type, const void* pixels);

}  // namespace fixedgl::es2
