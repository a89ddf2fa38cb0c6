// es2_layer.cpp - the GL 1.x subset of gl.h drawn with OpenGL ES 2.0.
//
// The fixed-function state lives here, in one record (what glPushAttrib
// saves) beside the matrix stacks and the pixel store; ES 2.0 holds only
// what it has itself (blending, depth, culling, scissor, viewport, clear
// values, textures), set as each call comes. Vertices of glBegin/glEnd runs
// are gathered as triangles (a quad as (0, 1, 2) and (0, 2, 3), the split
// Mesa makes) and sent as one buffer and one draw when something that
// changes the picture changes, or the frame is flushed: the particles and
// flares of a frame, each its own run, go as one draw. Uniforms are sent to
// a program only when their part of the state has changed since it last
// had them.
// Not here: the shaders (es2_programs.cpp), the CPU arithmetic (glu_math.cpp).
// Depends on the ES 2.0 calls looked up at start (es2_api.h) and gl.h's
// constants; no GL header or library.
#include "fixedgl/es2_api.h"
#include "fixedgl/es2_programs.h"
#include "fixedgl/fault.h"
#include "fixedgl/fixed_function.h"
#include "fixedgl/gl.h"
#include "fixedgl/glu_math.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace fixedgl {

bool es2Built() { return true; }

namespace es2 {

Api gl = {};

bool load(Lookup lookup, std::string& error) {
  Api found = {};  // taken only when every call is there
#define FIXEDGL_ES2(result, name, member, parameters)                                   \
  found.member = reinterpret_cast<result(FIXEDGL_APIENTRY*) parameters>(lookup(#name)); \
  if (!found.member) {                                                                  \
    error = "the OpenGL ES 2.0 context lacks " #name;                                   \
    return false;                                                                       \
  }
  FIXEDGL_ES2_CALLS
#undef FIXEDGL_ES2
  gl = found;
  return true;
}

namespace {

// GL 1.x values the subset's callers never name but its defaults are.
constexpr GLenum Exp = 0x0800;        // GL_EXP, the initial fog mode
constexpr GLenum EyeLinear = 0x2400;  // GL_EYE_LINEAR, the initial texture generation
constexpr GLenum Less = 0x0201;       // GL_LESS
constexpr GLenum Zero = 0;            // GL_ZERO
constexpr GLenum Rgba = 0x1908;       // GL_RGBA
constexpr GLint GluInvalidEnum = 100900;
constexpr GLint GluInvalidValue = 100901;
constexpr int MatrixStackDepth = 32;  // Mesa's depth of both stacks
constexpr int AttribStackDepth = 16;  // GL_MAX_ATTRIB_STACK_DEPTH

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

struct PixelStore {
  GLint pack = 4, unpack = 4;  // bytes: 1, 2, 4 or 8
};

struct Vertex {
  float position[3];
  float normal[3];
  float texCoord[2];
  float colour[4];
};

struct Stack {
  std::vector<std::vector<float>> matrices;  // back() is the current one
  float* top() { return matrices.back().data(); }
};

struct Layer {
  FixedState s;
  PixelStore pixels;
  std::vector<FixedState> attribStack;
  std::vector<PixelStore> clientStack;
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
  std::vector<Vertex> pending;  // triangles not drawn yet, all with the same state
  std::vector<Program> programs;
  Program* current = nullptr;  // the program last used (null after other programs)
  PixelProgram pixelProgram;
  GLuint buffer = 0, pixelTexture = 0;
  std::unordered_set<GLuint> complete;  // texture names with every mipmap level
  std::set<std::string> faultsSeen;
  long draws = 0;  // draw calls made since start
};

Layer* layer = nullptr;

void fault(const std::string& text) {
  if (layer->faultsSeen.insert(text).second) reportFault(text.c_str());
}

std::string hex(GLenum value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", value);
  return text;
}

Stack& currentStack() { return layer->s.matrixMode == GL_PROJECTION ? layer->projection : layer->modelview; }

void updateDerived() {
  if (layer->derivedGeneration == layer->matricesGeneration) return;
  multiply(layer->mvp, layer->projection.top(), layer->modelview.top());
  normalMatrix(layer->modelview.top(), layer->normal);
  layer->derivedGeneration = layer->matricesGeneration;
}

Variant variantOf(const FixedState& s) {
  Variant v;
  v.lighting = s.lighting;
  if (v.lighting)
    for (int i = 0; i < MaxLights; ++i) {
      const Light& l = s.lights[i];
      if (!l.enabled) continue;
      v.lights[i] = LightOn | (l.position[3] != 0.0f ? LightPositional : 0u) |
                    (l.spotCutoff != 180.0f ? LightSpot : 0u);
    }
  v.texture = s.texture2d && s.texture != 0 && layer->complete.count(s.texture) > 0;
  if (v.texture) {
    v.genS = s.genS;
    v.genT = s.genT;
    if ((s.genS && s.genModeS != GL_SPHERE_MAP) || (s.genT && s.genModeT != GL_SPHERE_MAP))
      fault("texture generation other than GL_SPHERE_MAP");
  }
  v.fog = s.fog;
  if (v.fog && s.fogMode != GL_LINEAR) fault("fog in a mode other than GL_LINEAR");
  return v;
}

Program& programFor(const Variant& variant) {
  const uint32_t key = variant.key();
  if (layer->current && layer->current->key == key) return *layer->current;
  for (Program& p : layer->programs)
    if (p.key == key) return p;
  Program made;
  std::string error;
  if (!makeProgram(variant, made, error))
    fatal(("The OpenGL ES 2.0 shaders did not build: " + error).c_str());
  layer->programs.push_back(made);
  layer->current = nullptr;  // the vector may have moved
  return layer->programs.back();
}

void sendUniforms(Program& p) {
  const FixedState& s = layer->s;
  if (p.matricesSent != layer->matricesGeneration) {
    updateDerived();
    gl.uniformMatrix4fv(p.mvp, 1, GL_FALSE, layer->mvp);
    if (p.modelview >= 0) gl.uniformMatrix4fv(p.modelview, 1, GL_FALSE, layer->modelview.top());
    if (p.normalMatrix >= 0) gl.uniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, layer->normal);
    p.matricesSent = layer->matricesGeneration;
  }
  if (p.lightsSent != layer->lightsGeneration && p.sceneColour >= 0) {
    // The default material: ambient (0.2, 0.2, 0.2, 1), diffuse (0.8, 0.8,
    // 0.8, 1), no emission; the light model's ambient (0.2, 0.2, 0.2, 1).
    const float scene[4] = {float(0.2 * 0.2), float(0.2 * 0.2), float(0.2 * 0.2), 1.0f};
    gl.uniform4fv(p.sceneColour, 1, scene);
    for (int i = 0; i < MaxLights; ++i) {
      const LightUniforms& u = p.lights[i];
      if (u.ambient < 0) continue;
      const Light& l = s.lights[i];
      float ambient[4], diffuse[4], position[3];
      for (int k = 0; k < 3; ++k) {
        ambient[k] = float(0.2 * double(l.ambient[k]));
        diffuse[k] = float(0.8 * double(l.diffuse[k]));
      }
      ambient[3] = l.ambient[3];
      diffuse[3] = l.diffuse[3];
      if (l.position[3] != 0.0f) {
        for (int k = 0; k < 3; ++k) position[k] = float(double(l.position[k]) / double(l.position[3]));
      } else {
        const double x = l.position[0], y = l.position[1], z = l.position[2];
        const double length = std::sqrt(x * x + y * y + z * z);
        const double d = length > 0.0 ? length : 1.0;
        position[0] = float(x / d), position[1] = float(y / d), position[2] = float(z / d);
      }
      gl.uniform4fv(u.ambient, 1, ambient);
      gl.uniform4fv(u.diffuse, 1, diffuse);
      gl.uniform3fv(u.position, 1, position);
      if (u.spotDirection >= 0) {
        const double x = l.spotDirection[0], y = l.spotDirection[1], z = l.spotDirection[2];
        const double length = std::sqrt(x * x + y * y + z * z);
        const double d = length > 0.0 ? length : 1.0;
        const float direction[3] = {float(x / d), float(y / d), float(z / d)};
        gl.uniform3fv(u.spotDirection, 1, direction);
        gl.uniform1f(u.spotCos, float(std::cos(double(l.spotCutoff) * 3.14159265358979323846 / 180.0)));
        gl.uniform1f(u.spotExponent, l.spotExponent);
      }
    }
    p.lightsSent = layer->lightsGeneration;
  }
  if (p.fogSent != layer->fogGeneration && p.fog >= 0) {
    const double range = double(s.fogEnd) - double(s.fogStart);
    const float scale = range != 0.0 ? float(-1.0 / range) : 0.0f;
    const float bias = range != 0.0 ? float(double(s.fogEnd) / range) : 1.0f;
    gl.uniform2f(p.fog, scale, bias);
    gl.uniform3fv(p.fogColour, 1, s.fogColour);
    p.fogSent = layer->fogGeneration;
  }
}

void draw() {
  std::vector<Vertex>& pending = layer->pending;
  if (pending.empty()) return;
  Program& p = programFor(variantOf(layer->s));
  if (layer->current != &p) {
    gl.useProgram(p.id);
    layer->current = &p;
  }
  sendUniforms(p);
  gl.bufferData(ARRAY_BUFFER, std::ptrdiff_t(pending.size() * sizeof(Vertex)), pending.data(), STREAM_DRAW);
  gl.drawArrays(GL_TRIANGLES, 0, GLsizei(pending.size()));
  ++layer->draws;
  pending.clear();
}

// Something that changes how later vertices are drawn is about to change:
// what was gathered is drawn first, with the state it was gathered under.
void changing() {
  if (!layer->pending.empty()) draw();
}

void matricesChanged() { ++layer->matricesGeneration; }

void forwardCapability(GLenum cap, bool on) {
  if (on)
    gl.enable(cap);
  else
    gl.disable(cap);
}

// The flag behind a capability, null for one outside the subset.
bool* capability(GLenum cap) {
  FixedState& s = layer->s;
  if (cap >= GL_LIGHT0 && cap < GL_LIGHT0 + MaxLights) return &s.lights[cap - GL_LIGHT0].enabled;
  switch (cap) {
    case GL_LIGHTING: return &s.lighting;
    case GL_FOG: return &s.fog;
    case GL_TEXTURE_2D: return &s.texture2d;
    case GL_TEXTURE_GEN_S: return &s.genS;
    case GL_TEXTURE_GEN_T: return &s.genT;
    case GL_BLEND: return &s.blend;
    case GL_DEPTH_TEST: return &s.depthTest;
    case GL_CULL_FACE: return &s.cullFace;
    case GL_SCISSOR_TEST: return &s.scissorTest;
    case GL_ALPHA_TEST: return &s.alphaTest;
    default: return nullptr;
  }
}

bool esCapability(GLenum cap) {
  return cap == GL_BLEND || cap == GL_DEPTH_TEST || cap == GL_CULL_FACE || cap == GL_SCISSOR_TEST;
}

void setCapability(GLenum cap, bool on) {
  bool* flag = capability(cap);
  if (!flag) {
    fault((on ? "glEnable of " : "glDisable of ") + hex(cap));
    return;
  }
  if (*flag == on) return;
  if (cap == GL_ALPHA_TEST && on) {
    fault("the alpha test");
    return;
  }
  changing();
  *flag = on;
  if (esCapability(cap)) forwardCapability(cap, on);
  if (cap >= GL_LIGHT0 && cap < GL_LIGHT0 + MaxLights) ++layer->lightsGeneration;
}

// Everything ES 2.0 holds of s, sent again (after glPopAttrib and at start).
void sendEsState(const FixedState& s) {
  for (GLenum cap : {GLenum(GL_BLEND), GLenum(GL_DEPTH_TEST), GLenum(GL_CULL_FACE), GLenum(GL_SCISSOR_TEST)})
    forwardCapability(cap, *capability(cap));
  gl.blendFunc(s.blendSource, s.blendDestination);
  gl.depthFunc(s.depthFunc);
  gl.depthMask(s.depthMask ? GL_TRUE : GL_FALSE);
  gl.cullFace(s.cullFaceMode);
  gl.scissor(s.scissorBox[0], s.scissorBox[1], s.scissorBox[2], s.scissorBox[3]);
  gl.viewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
  gl.clearColor(s.clearColour[0], s.clearColour[1], s.clearColour[2], s.clearColour[3]);
  gl.clearDepthf(float(s.clearDepth));
  gl.bindTexture(GL_TEXTURE_2D, s.texture);
}

void emit(const Vertex& v) { layer->pending.push_back(v); }

// ---- the calls -------------------------------------------------------------

void begin(GLenum mode) {
  if (layer->inRun) {
    fault("glBegin inside glBegin");
    return;
  }
  if (mode != GL_TRIANGLES && mode != GL_QUADS) {
    fault("glBegin of " + hex(mode));
    return;
  }
  layer->inRun = true;
  layer->runMode = mode;
  layer->runCount = 0;
}

void end() {
  if (!layer->inRun) {
    fault("glEnd without glBegin");
    return;
  }
  // An unfinished triangle is dropped, as GL drops it; an unfinished quad
  // was never emitted.
  if (layer->runMode == GL_TRIANGLES) layer->pending.resize(layer->pending.size() - size_t(layer->runCount));
  layer->inRun = false;
  layer->runCount = 0;
}

void vertex3f(GLfloat x, GLfloat y, GLfloat z) {
  if (!layer->inRun) {
    fault("glVertex3f outside glBegin and glEnd");
    return;
  }
  const FixedState& s = layer->s;
  Vertex v = {{x, y, z},
              {s.normal[0], s.normal[1], s.normal[2]},
              {s.texCoord[0], s.texCoord[1]},
              {s.colour[0], s.colour[1], s.colour[2], s.colour[3]}};
  if (layer->runMode == GL_TRIANGLES) {
    emit(v);
    layer->runCount = (layer->runCount + 1) % 3;
    return;
  }
  layer->quad[layer->runCount++] = v;
  if (layer->runCount < 4) return;
  const Vertex* q = layer->quad;
  for (int i : {0, 1, 2, 0, 2, 3}) emit(q[i]);
  layer->runCount = 0;
}

void normal3f(GLfloat x, GLfloat y, GLfloat z) {
  float* n = layer->s.normal;
  n[0] = x, n[1] = y, n[2] = z;
}

void texCoord2f(GLfloat s, GLfloat t) {
  layer->s.texCoord[0] = s;
  layer->s.texCoord[1] = t;
}

void color4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
  float* c = layer->s.colour;
  c[0] = r, c[1] = g, c[2] = b, c[3] = a;
}

void color3f(GLfloat r, GLfloat g, GLfloat b) { color4f(r, g, b, 1.0f); }

void matrixMode(GLenum mode) {
  if (mode != GL_MODELVIEW && mode != GL_PROJECTION) {
    fault("glMatrixMode of " + hex(mode));
    return;
  }
  layer->s.matrixMode = mode;
}

void loadIdentity() {
  changing();
  identity(currentStack().top());
  matricesChanged();
}

void pushMatrix() {
  Stack& stack = currentStack();
  if (stack.matrices.size() >= size_t(MatrixStackDepth)) {
    fault("a matrix stack deeper than 32");
    return;
  }
  stack.matrices.push_back(stack.matrices.back());
}

void popMatrix() {
  Stack& stack = currentStack();
  if (stack.matrices.size() <= 1) {
    fault("glPopMatrix of an empty stack");
    return;
  }
  changing();
  stack.matrices.pop_back();
  matricesChanged();
}

void multiplyCurrent(const Matrix m) {
  changing();
  float* top = currentStack().top();
  multiply(top, top, m);
  matricesChanged();
}

void rotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
  Matrix m;
  rotation(m, angle, x, y, z);
  multiplyCurrent(m);
}

void translatef(GLfloat x, GLfloat y, GLfloat z) {
  Matrix m;
  translation(m, x, y, z);
  multiplyCurrent(m);
}

void perspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
  Matrix m;
  fixedgl::perspective(m, fovy, aspect, zNear, zFar);
  multiplyCurrent(m);
}

void lookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centreX, GLdouble centreY, GLdouble centreZ,
            GLdouble upX, GLdouble upY, GLdouble upZ) {
  const double eye[3] = {eyeX, eyeY, eyeZ}, centre[3] = {centreX, centreY, centreZ}, up[3] = {upX, upY, upZ};
  Matrix m;
  fixedgl::lookAt(m, eye, centre, up);
  multiplyCurrent(m);
}

void viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  changing();
  GLint* v = layer->s.viewport;
  v[0] = x, v[1] = y, v[2] = width, v[3] = height;
  gl.viewport(x, y, width, height);
}

Light* lightOf(GLenum light, const char* call) {
  if (light < GL_LIGHT0 || light >= GL_LIGHT0 + MaxLights) {
    fault(std::string(call) + " of light " + hex(light));
    return nullptr;
  }
  return &layer->s.lights[light - GL_LIGHT0];
}

void setLightValues(float* target, const float* values, int count) {
  if (std::memcmp(target, values, sizeof(float) * size_t(count)) == 0) return;
  changing();
  std::memcpy(target, values, sizeof(float) * size_t(count));
  ++layer->lightsGeneration;
}

void lightfv(GLenum light, GLenum pname, const GLfloat* values) {
  Light* l = lightOf(light, "glLightfv");
  if (!l) return;
  switch (pname) {
    case GL_AMBIENT: setLightValues(l->ambient, values, 4); break;
    case GL_DIFFUSE: setLightValues(l->diffuse, values, 4); break;
    case GL_SPECULAR: setLightValues(l->specular, values, 4); break;
    case GL_POSITION: {
      float eye[4];
      transform(layer->modelview.top(), values, eye);
      setLightValues(l->position, eye, 4);
      break;
    }
    case GL_SPOT_DIRECTION: {
      float eye[3];
      transformDirection(layer->modelview.top(), values, eye);
      setLightValues(l->spotDirection, eye, 3);
      break;
    }
    case GL_SPOT_EXPONENT:
      if (values[0] >= 0.0f && values[0] <= 128.0f) setLightValues(&l->spotExponent, values, 1);
      break;  // out of range: GL refuses it and keeps the old value
    case GL_SPOT_CUTOFF:
      if ((values[0] >= 0.0f && values[0] <= 90.0f) || values[0] == 180.0f)
        setLightValues(&l->spotCutoff, values, 1);
      break;
    default: fault("glLightfv of " + hex(pname));
  }
}

void lightf(GLenum light, GLenum pname, GLfloat value) {
  if (pname != GL_SPOT_EXPONENT && pname != GL_SPOT_CUTOFF) {
    fault("glLightf of " + hex(pname));
    return;
  }
  lightfv(light, pname, &value);
}

void getLightfv(GLenum light, GLenum pname, GLfloat* values) {
  const Light* l = lightOf(light, "glGetLightfv");
  if (!l) return;
  switch (pname) {
    case GL_AMBIENT: std::memcpy(values, l->ambient, sizeof l->ambient); break;
    case GL_DIFFUSE: std::memcpy(values, l->diffuse, sizeof l->diffuse); break;
    case GL_SPECULAR: std::memcpy(values, l->specular, sizeof l->specular); break;
    case GL_POSITION: std::memcpy(values, l->position, sizeof l->position); break;
    case GL_SPOT_DIRECTION: std::memcpy(values, l->spotDirection, sizeof l->spotDirection); break;
    case GL_SPOT_EXPONENT: values[0] = l->spotExponent; break;
    case GL_SPOT_CUTOFF: values[0] = l->spotCutoff; break;
    default: fault("glGetLightfv of " + hex(pname));
  }
}

void setFog(float& target, float value) {
  if (target == value) return;
  changing();
  target = value;
  ++layer->fogGeneration;
}

void fogf(GLenum pname, GLfloat value) {
  FixedState& s = layer->s;
  switch (pname) {
    case GL_FOG_START: setFog(s.fogStart, value); break;
    case GL_FOG_END: setFog(s.fogEnd, value); break;
    case GL_FOG_DENSITY:
      if (value >= 0.0f) setFog(s.fogDensity, value);
      break;
    case GL_FOG_MODE:
      if (value != float(GL_LINEAR)) {
        fault("fog modes other than GL_LINEAR");
        return;
      }
      if (s.fogMode != GL_LINEAR) changing();
      s.fogMode = GL_LINEAR;
      break;
    default: fault("glFogf of " + hex(pname));
  }
}

void fogi(GLenum pname, GLint value) { fogf(pname, float(value)); }

void fogfv(GLenum pname, const GLfloat* values) {
  if (pname != GL_FOG_COLOR) {
    fogf(pname, values[0]);
    return;
  }
  float colour[4];
  for (int i = 0; i < 4; ++i) colour[i] = values[i] < 0.0f ? 0.0f : values[i] > 1.0f ? 1.0f : values[i];
  if (std::memcmp(colour, layer->s.fogColour, sizeof colour) == 0) return;
  changing();
  std::memcpy(layer->s.fogColour, colour, sizeof colour);
  ++layer->fogGeneration;
}

void texGeni(GLenum coord, GLenum pname, GLint value) {
  if ((coord != GL_S && coord != GL_T) || pname != GL_TEXTURE_GEN_MODE || GLenum(value) != GL_SPHERE_MAP) {
    fault("glTexGeni other than GL_SPHERE_MAP for s and t");
    return;
  }
  GLenum& mode = coord == GL_S ? layer->s.genModeS : layer->s.genModeT;
  if (mode == GLenum(value)) return;
  changing();
  mode = GLenum(value);
}

void shadeModel(GLenum mode) {
  if (mode != GL_SMOOTH) fault("flat shading");
}

void hint(GLenum target, GLenum mode) {
  // A hint lets GL choose; the layer's choice is its only one.
  if (target == GL_FOG_HINT)
    layer->s.fogHint = mode;
  else
    fault("glHint of " + hex(target));
}

void enable(GLenum cap) { setCapability(cap, true); }
void disable(GLenum cap) { setCapability(cap, false); }

GLboolean isEnabled(GLenum cap) {
  const bool* flag = capability(cap);
  if (!flag) {
    fault("glIsEnabled of " + hex(cap));
    return GL_FALSE;
  }
  return *flag ? GL_TRUE : GL_FALSE;
}

void blendFunc(GLenum source, GLenum destination) {
  FixedState& s = layer->s;
  if (s.blendSource == source && s.blendDestination == destination) return;
  changing();
  s.blendSource = source;
  s.blendDestination = destination;
  gl.blendFunc(source, destination);
}

void depthFunc(GLenum func) {
  if (layer->s.depthFunc == func) return;
  changing();
  layer->s.depthFunc = func;
  gl.depthFunc(func);
}

void depthMask(GLboolean flag) {
  const bool on = flag != GL_FALSE;
  if (layer->s.depthMask == on) return;
  changing();
  layer->s.depthMask = on;
  gl.depthMask(flag);
}

void cullFace(GLenum mode) {
  if (layer->s.cullFaceMode == mode) return;
  changing();
  layer->s.cullFaceMode = mode;
  gl.cullFace(mode);
}

void scissor(GLint x, GLint y, GLsizei width, GLsizei height) {
  changing();
  GLint* b = layer->s.scissorBox;
  b[0] = x, b[1] = y, b[2] = width, b[3] = height;
  gl.scissor(x, y, width, height);
}

void pushAttrib(GLbitfield mask) {
  if (mask != GL_ALL_ATTRIB_BITS) {
    fault("glPushAttrib of other groups than all");
    return;
  }
  if (layer->attribStack.size() >= size_t(AttribStackDepth)) {
    fault("an attribute stack deeper than 16");
    return;
  }
  layer->attribStack.push_back(layer->s);
}

void popAttrib() {
  if (layer->attribStack.empty()) {
    fault("glPopAttrib of an empty stack");
    return;
  }
  changing();
  layer->s = layer->attribStack.back();
  layer->attribStack.pop_back();
  sendEsState(layer->s);
  ++layer->lightsGeneration;
  ++layer->fogGeneration;
}

void pixelStorei(GLenum pname, GLint value) {
  if (pname != GL_PACK_ALIGNMENT && pname != GL_UNPACK_ALIGNMENT) {
    fault("glPixelStorei of " + hex(pname));
    return;
  }
  if (value != 1 && value != 2 && value != 4 && value != 8) return;  // GL refuses it
  (pname == GL_PACK_ALIGNMENT ? layer->pixels.pack : layer->pixels.unpack) = value;
  gl.pixelStorei(pname, value);
}

void pushClientAttrib(GLbitfield mask) {
  if (mask != GL_CLIENT_PIXEL_STORE_BIT) {
    fault("glPushClientAttrib of other groups than the pixel store");
    return;
  }
  layer->clientStack.push_back(layer->pixels);
}

void popClientAttrib() {
  if (layer->clientStack.empty()) {
    fault("glPopClientAttrib of an empty stack");
    return;
  }
  layer->pixels = layer->clientStack.back();
  layer->clientStack.pop_back();
  gl.pixelStorei(GL_PACK_ALIGNMENT, layer->pixels.pack);
  gl.pixelStorei(GL_UNPACK_ALIGNMENT, layer->pixels.unpack);
}

void getIntegerv(GLenum pname, GLint* values) {
  const FixedState& s = layer->s;
  switch (pname) {
    case GL_UNPACK_ALIGNMENT: values[0] = layer->pixels.unpack; break;
    case GL_PACK_ALIGNMENT: values[0] = layer->pixels.pack; break;
    case GL_VIEWPORT: std::memcpy(values, s.viewport, sizeof s.viewport); break;
    case GL_CULL_FACE_MODE: values[0] = GLint(s.cullFaceMode); break;
    case GL_MATRIX_MODE: values[0] = GLint(s.matrixMode); break;
    case GL_MAX_LIGHTS: values[0] = MaxLights; break;
    // The context's own limits and buffers.
    case GL_MAX_TEXTURE_SIZE:
    case GL_MAX_RENDERBUFFER_SIZE:
    case GL_MAX_VIEWPORT_DIMS:
    case GL_DEPTH_BITS: gl.getIntegerv(pname, values); break;
    default: fault("glGetIntegerv of " + hex(pname));
  }
}

void getFloatv(GLenum pname, GLfloat* values) {
  switch (pname) {
    case GL_MODELVIEW_MATRIX: std::memcpy(values, layer->modelview.top(), sizeof(float) * 16); break;
    case GL_FOG_END: values[0] = layer->s.fogEnd; break;
    default: fault("glGetFloatv of " + hex(pname));
  }
}

void getBooleanv(GLenum pname, GLboolean* values) {
  if (pname == GL_DEPTH_WRITEMASK)
    values[0] = layer->s.depthMask ? GL_TRUE : GL_FALSE;
  else
    fault("glGetBooleanv of " + hex(pname));
}

void genTextures(GLsizei count, GLuint* names) { gl.genTextures(count, names); }

void deleteTextures(GLsizei count, const GLuint* names) {
  changing();
  for (GLsizei i = 0; i < count; ++i) {
    layer->complete.erase(names[i]);
    if (names[i] == layer->s.texture) layer->s.texture = 0;  // GL binds the default texture then
  }
  gl.deleteTextures(count, names);
}

void bindTexture(GLenum target, GLuint name) {
  if (target != GL_TEXTURE_2D) {
    fault("glBindTexture of " + hex(target));
    return;
  }
  if (layer->s.texture == name) return;
  changing();
  layer->s.texture = name;
  gl.bindTexture(GL_TEXTURE_2D, name);
}

void texParameterf(GLenum target, GLenum pname, GLfloat value) {
  if (target != GL_TEXTURE_2D || (pname != GL_TEXTURE_WRAP_S && pname != GL_TEXTURE_WRAP_T &&
                                  pname != GL_TEXTURE_MAG_FILTER && pname != GL_TEXTURE_MIN_FILTER)) {
    fault("glTexParameterf of " + hex(pname));
    return;
  }
  changing();
  gl.texParameterf(target, pname, value);
}

// GLU's choice of a side: the power of two whose two top bits the side
// shares, rounding up when they are "11" (3 gives 4, 5 gives 4, 6 gives 8).
GLint gluSide(GLint side) {
  GLint p = 1;
  GLuint value = GLuint(side);
  for (;;) {
    if (value == 1) return p;
    if (value == 3) return p * 4;
    value >>= 1;
    p *= 2;
  }
}

GLint build2DMipmaps(GLenum target, GLint components, GLint width, GLint height, GLenum format, GLenum type,
                     const void* data) {
  if (target != GL_TEXTURE_2D || (components != 3 && GLenum(components) != GL_RGB) || format != GL_RGB ||
      type != GL_UNSIGNED_BYTE) {
    fault("gluBuild2DMipmaps other than of RGB bytes");
    return GluInvalidEnum;
  }
  if (width < 1 || height < 1) return GluInvalidValue;
  changing();
  std::vector<uint8_t> image =
      tightRows(static_cast<const uint8_t*>(data), width, height, 3, layer->pixels.unpack);
  GLint limit = 1;
  gl.getIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
  GLint w = gluSide(width), h = gluSide(height);
  while (w > limit && w > 1) w /= 2;
  while (h > limit && h > 1) h /= 2;
  if (w != width || h != height) {
    std::vector<uint8_t> scaled(size_t(w) * size_t(h) * 3);
    scaleImage(3, width, height, image.data(), w, h, scaled.data());
    image.swap(scaled);
  }
  gl.pixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (GLint level = 0;; ++level) {
    gl.texImage2D(GL_TEXTURE_2D, level, GL_RGB, w, h, 0, GL_RGB, GL_UNSIGNED_BYTE, image.data());
    if (w == 1 && h == 1) break;
    image = halveImage(3, w, h, image.data());
    w = w > 1 ? w / 2 : 1;
    h = h > 1 ? h / 2 : 1;
  }
  gl.pixelStorei(GL_UNPACK_ALIGNMENT, layer->pixels.unpack);
  layer->complete.insert(layer->s.texture);
  return 0;
}

GLint scaleImage(GLenum format, GLint widthIn, GLint heightIn, GLenum typeIn, const void* dataIn,
                 GLint widthOut, GLint heightOut, GLenum typeOut, void* dataOut) {
  if (format != GL_RGB || typeIn != GL_UNSIGNED_BYTE || typeOut != GL_UNSIGNED_BYTE) {
    fault("gluScaleImage other than of RGB bytes");
    return GluInvalidEnum;
  }
  if (widthIn < 1 || heightIn < 1 || widthOut < 1 || heightOut < 1) return GluInvalidValue;
  const std::vector<uint8_t> in =
      tightRows(static_cast<const uint8_t*>(dataIn), widthIn, heightIn, 3, layer->pixels.unpack);
  std::vector<uint8_t> out(size_t(widthOut) * size_t(heightOut) * 3);
  fixedgl::scaleImage(3, widthIn, heightIn, in.data(), widthOut, heightOut, out.data());
  // Written with the pack alignment, as GLU writes.
  const size_t row = size_t(widthOut) * 3, a = size_t(layer->pixels.pack);
  const size_t stride = (row + a - 1) / a * a;
  for (GLint y = 0; y < heightOut; ++y)
    std::memcpy(static_cast<uint8_t*>(dataOut) + stride * size_t(y), out.data() + row * size_t(y), row);
  return 0;
}

void readPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels) {
  if (type != GL_UNSIGNED_BYTE || (format != GL_RGB && format != Rgba)) {
    fault("glReadPixels other than of RGB or RGBA bytes");
    return;
  }
  if (width <= 0 || height <= 0) return;
  changing();
  // ES 2.0 reads RGBA bytes whatever the buffer; rows of 4-byte pixels are
  // aligned to 4 whatever the pack alignment.
  std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
  gl.pixelStorei(GL_PACK_ALIGNMENT, 4);
  gl.readPixels(x, y, width, height, Rgba, GL_UNSIGNED_BYTE, rgba.data());
  gl.pixelStorei(GL_PACK_ALIGNMENT, layer->pixels.pack);
  const size_t channels = format == GL_RGB ? 3 : 4;
  const size_t row = size_t(width) * channels, a = size_t(layer->pixels.pack);
  const size_t stride = (row + a - 1) / a * a;
  uint8_t* out = static_cast<uint8_t*>(pixels);
  for (GLsizei r = 0; r < height; ++r)
    for (GLsizei c = 0; c < width; ++c)
      for (size_t k = 0; k < channels; ++k)
        out[stride * size_t(r) + size_t(c) * channels + k] =
            rgba[(size_t(r) * size_t(width) + size_t(c)) * 4 + k];
}

void rasterPos2f(GLfloat x, GLfloat y) {
  FixedState& s = layer->s;
  const float object[4] = {x, y, 0.0f, 1.0f};
  float eye[4], clip[4];
  transform(layer->modelview.top(), object, eye);
  transform(layer->projection.top(), eye, clip);
  const float w = clip[3];
  s.rasterValid = w > 0.0f && std::fabs(clip[0]) <= w && std::fabs(clip[1]) <= w && std::fabs(clip[2]) <= w;
  if (!s.rasterValid) return;
  const double nx = double(clip[0]) / w, ny = double(clip[1]) / w, nz = double(clip[2]) / w;
  s.raster[0] = float(s.viewport[0] + (nx + 1.0) * 0.5 * s.viewport[2]);
  s.raster[1] = float(s.viewport[1] + (ny + 1.0) * 0.5 * s.viewport[3]);
  s.raster[2] = float((nz + 1.0) * 0.5);
}

void pixelZoom(GLfloat x, GLfloat y) {
  layer->s.zoomX = x;
  layer->s.zoomY = y;
}

void drawPixels(GLsizei width, GLsizei height, GLenum format, GLenum type, const void* pixels) {
  if (format != GL_RGB || type != GL_UNSIGNED_BYTE) {
    fault("glDrawPixels other than of RGB bytes");
    return;
  }
  FixedState& s = layer->s;
  if (width <= 0 || height <= 0 || !s.rasterValid) return;
  if ((s.texture2d && layer->complete.count(s.texture)) || s.fog) {
    fault("glDrawPixels with texturing or fog on");
    return;
  }
  changing();
  gl.bindTexture(GL_TEXTURE_2D, layer->pixelTexture);
  gl.texImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
  // The rectangle in window pixels, then in normalised device coordinates.
  const double x0 = s.raster[0], y0 = s.raster[1];
  const double x1 = x0 + double(width) * s.zoomX, y1 = y0 + double(height) * s.zoomY;
  auto nx = [&s](double x) { return float((x - s.viewport[0]) / s.viewport[2] * 2.0 - 1.0); };
  auto ny = [&s](double y) { return float((y - s.viewport[1]) / s.viewport[3] * 2.0 - 1.0); };
  const float z = float(double(s.raster[2]) * 2.0 - 1.0);
  const Vertex corners[4] = {{{nx(x0), ny(y0), z}, {0, 0, 1}, {0, 0}, {1, 1, 1, 1}},
                             {{nx(x1), ny(y0), z}, {0, 0, 1}, {1, 0}, {1, 1, 1, 1}},
                             {{nx(x1), ny(y1), z}, {0, 0, 1}, {1, 1}, {1, 1, 1, 1}},
                             {{nx(x0), ny(y1), z}, {0, 0, 1}, {0, 1}, {1, 1, 1, 1}}};
  Vertex triangles[6];
  int i = 0;
  for (int k : {0, 1, 2, 0, 2, 3}) triangles[i++] = corners[k];
  gl.useProgram(layer->pixelProgram.id);
  layer->current = nullptr;
  gl.bufferData(ARRAY_BUFFER, sizeof triangles, triangles, STREAM_DRAW);
  gl.drawArrays(GL_TRIANGLES, 0, 6);
  gl.bindTexture(GL_TEXTURE_2D, s.texture);
}

void clearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) {
  float* c = layer->s.clearColour;
  c[0] = r, c[1] = g, c[2] = b, c[3] = a;
  gl.clearColor(r, g, b, a);
}

void clearDepth(GLclampd depth) {
  layer->s.clearDepth = depth;
  gl.clearDepthf(float(depth));
}

void clear(GLbitfield mask) {
  changing();
  gl.clear(mask & (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));
}

void flush() {
  changing();
  gl.flush();
}

void finish() {
  changing();
  gl.finish();
}

}  // namespace

bool start(Lookup lookup, std::string& error) {
  if (!lookup) {
    error = "no way to look up the OpenGL ES 2.0 calls";
    return false;
  }
  if (!load(lookup, error)) return false;
  // A fresh context: whatever the layer made in an earlier one is gone
  // with it, so nothing is deleted, only forgotten.
  delete layer;
  layer = new Layer;
  layer->modelview.matrices.assign(1, std::vector<float>(16));
  layer->projection.matrices.assign(1, std::vector<float>(16));
  identity(layer->modelview.top());
  identity(layer->projection.top());
  // The initial viewport and scissor box are the window's.
  gl.getIntegerv(GL_VIEWPORT, layer->s.viewport);
  std::memcpy(layer->s.scissorBox, layer->s.viewport, sizeof layer->s.viewport);

  gl.genBuffers(1, &layer->buffer);
  gl.bindBuffer(ARRAY_BUFFER, layer->buffer);
  const GLsizei stride = sizeof(Vertex);
  gl.vertexAttribPointer(PositionAttribute, 3, FLOAT, GL_FALSE, stride,
                         reinterpret_cast<const void*>(offsetof(Vertex, position)));
  gl.vertexAttribPointer(NormalAttribute, 3, FLOAT, GL_FALSE, stride,
                         reinterpret_cast<const void*>(offsetof(Vertex, normal)));
  gl.vertexAttribPointer(TexCoordAttribute, 2, FLOAT, GL_FALSE, stride,
                         reinterpret_cast<const void*>(offsetof(Vertex, texCoord)));
  gl.vertexAttribPointer(ColourAttribute, 4, FLOAT, GL_FALSE, stride,
                         reinterpret_cast<const void*>(offsetof(Vertex, colour)));
  for (GLuint a : {PositionAttribute, NormalAttribute, TexCoordAttribute, ColourAttribute})
    gl.enableVertexAttribArray(a);
  gl.activeTexture(TEXTURE0);

  if (!makePixelProgram(layer->pixelProgram, error)) {
    error = "The OpenGL ES 2.0 shaders did not build: " + error;
    return false;
  }
  gl.genTextures(1, &layer->pixelTexture);
  gl.bindTexture(GL_TEXTURE_2D, layer->pixelTexture);
  gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, NEAREST);
  gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, NEAREST);
  gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, CLAMP_TO_EDGE);
  gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, CLAMP_TO_EDGE);

  // The plainest and the fullest variants are built now, so a driver that
  // cannot compile the layer's shaders is found at start-up.
  Variant plain, full;
  full.lighting = full.texture = full.genS = full.genT = full.fog = true;
  for (uint32_t& l : full.lights) l = LightOn | LightPositional | LightSpot;
  for (const Variant& v : {plain, full}) {
    Program made;
    if (!makeProgram(v, made, error)) {
      error = "The OpenGL ES 2.0 shaders did not build: " + error;
      return false;
    }
    layer->programs.push_back(made);
  }
  sendEsState(layer->s);
  gl.pixelStorei(GL_PACK_ALIGNMENT, layer->pixels.pack);
  gl.pixelStorei(GL_UNPACK_ALIGNMENT, layer->pixels.unpack);
  return true;
}

}  // namespace es2

bool startEs2Layer(Lookup lookup, std::string& error) { return es2::start(lookup, error); }

LayerCounts layerCounts() {
  if (!es2::layer) return {};
  return {int(es2::layer->programs.size()), es2::layer->draws};
}

const Calls es2LayerCalls = {
#define FIXEDGL_CALL(result, name, member, parameters, arguments) .member = &es2::member,
#include "fixedgl/call_list.h"
#undef FIXEDGL_CALL
};

}  // namespace fixedgl
