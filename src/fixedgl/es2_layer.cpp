// es2_layer.cpp - the GL 1.x subset of gl.h drawn with OpenGL ES 2.0.
//
// The fixed-function state lives in one record (es2_state.h) beside the
// matrix stacks and the pixel store; ES 2.0 holds only what it has itself
// (blending, depth, culling, scissor, viewport, clear values, textures),
// set as each call comes and only when it changes. Vertices of glBegin/glEnd
// runs are gathered as triangles (a quad as (0, 1, 2) and (0, 2, 3), the
// split Mesa makes) and drawn as one batch when something that changes the
// picture changes, or the frame is flushed: the particles and flares of a
// frame, each its own run, go as one draw. What a batch sends is
// es2_batch.h's business. Uniforms go to a program only when their values
// differ from what it last had.
// Between glBegin and glEnd only the vertex calls are taken (glVertex,
// glNormal, glTexCoord, glColor, glEnd): any other call is refused as GL
// refuses it, a fault (GL's GL_INVALID_OPERATION) and nothing done.
//
// Sections: starting (the calls looked up; the Layer made), faults,
// programs and uniforms, drawing what was gathered, capabilities, the
// calls (immediate mode, matrices, lights and fog, per-fragment state,
// state read back, textures, frames), the dispatch record with its guard.
// Not here: the pixel path (es2_pixels.cpp), sending a batch's vertices
// (es2_batch.cpp), the shaders (es2_programs.cpp), the CPU arithmetic
// (glu_math.cpp).
// Depends on the ES 2.0 calls looked up at start (es2_api.h) and gl.h's
// constants; no GL header or library.
#include "fixedgl/es2_api.h"
#include "fixedgl/es2_programs.h"
#include "fixedgl/es2_state.h"
#include "fixedgl/fault.h"
#include "fixedgl/fixed_function.h"
#include "fixedgl/gl.h"
#include "fixedgl/glu_math.h"
#include "fixedgl/light_parameters.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace fixedgl {

bool es2Built() { return true; }

namespace es2 {

// ---- starting: the calls looked up -----------------------------------------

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

std::unique_ptr<Layer> layer;

// ---- faults ----------------------------------------------------------------

void fault(const std::string& text) {
  if (layer->faultsSeen.insert(text).second) reportFault(text.c_str());
}

std::string hex(GLenum value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", value);
  return text;
}

namespace {

constexpr GLint GluInvalidEnum = 100900;
constexpr GLint GluInvalidValue = 100901;
constexpr GLint GluInvalidOperation = 100904;

// ---- programs and uniforms -------------------------------------------------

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
    // A matrix pushed and popped again comes back with the same numbers:
    // what the program holds already is not sent again.
    updateDerived();
    const float* modelview = layer->modelview.top();
    if (std::memcmp(p.sentMvp, layer->mvp, sizeof p.sentMvp) != 0) {
      gl.uniformMatrix4fv(p.mvp, 1, GL_FALSE, layer->mvp);
      std::memcpy(p.sentMvp, layer->mvp, sizeof p.sentMvp);
      layer->sent += int64_t(sizeof p.sentMvp);
    }
    if (p.modelview >= 0 && std::memcmp(p.sentModelview, modelview, sizeof p.sentModelview) != 0) {
      gl.uniformMatrix4fv(p.modelview, 1, GL_FALSE, modelview);
      std::memcpy(p.sentModelview, modelview, sizeof p.sentModelview);
      layer->sent += int64_t(sizeof p.sentModelview);
    }
    if (p.normalMatrix >= 0 && std::memcmp(p.sentNormal, layer->normal, sizeof p.sentNormal) != 0) {
      gl.uniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, layer->normal);
      std::memcpy(p.sentNormal, layer->normal, sizeof p.sentNormal);
      layer->sent += int64_t(sizeof p.sentNormal);
    }
    p.matricesSent = layer->matricesGeneration;
  }
  if (p.lightsSent != layer->lightsGeneration && p.sceneColour >= 0) {
    // The default material: ambient (0.2, 0.2, 0.2, 1), diffuse (0.8, 0.8,
    // 0.8, 1), no emission; the light model's ambient (0.2, 0.2, 0.2, 1).
    const float scene[4] = {float(0.2 * 0.2), float(0.2 * 0.2), float(0.2 * 0.2), 1.0f};
    gl.uniform4fv(p.sceneColour, 1, scene);
    layer->sent += int64_t(sizeof scene);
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
      layer->sent += int64_t(sizeof ambient + sizeof diffuse + sizeof position);
      if (u.spotDirection >= 0) {
        const double x = l.spotDirection[0], y = l.spotDirection[1], z = l.spotDirection[2];
        const double length = std::sqrt(x * x + y * y + z * z);
        const double d = length > 0.0 ? length : 1.0;
        const float direction[3] = {float(x / d), float(y / d), float(z / d)};
        gl.uniform3fv(u.spotDirection, 1, direction);
        gl.uniform1f(u.spotCos, float(std::cos(double(l.spotCutoff) * 3.14159265358979323846 / 180.0)));
        gl.uniform1f(u.spotExponent, l.spotExponent);
        layer->sent += int64_t(sizeof direction + 2 * sizeof(float));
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
    layer->sent += int64_t(5 * sizeof(float));
    p.fogSent = layer->fogGeneration;
  }
}

// ---- drawing what was gathered ---------------------------------------------

void draw() {
  std::vector<Vertex>& pending = layer->pending;
  if (pending.empty()) return;
  const Variant variant = variantOf(layer->s);
  Program& p = programFor(variant);
  if (layer->current != &p) {
    gl.useProgram(p.id);
    layer->current = &p;
  }
  sendUniforms(p);
  drawBatch(layer->batches, pending.data(), pending.size(), attributesRead(variant), layer->sent);
  ++layer->draws;
  pending.clear();
}

}  // namespace

// Something that changes how later vertices are drawn is about to change:
// what was gathered is drawn first, with the state it was gathered under.
void changing() {
  if (!layer->pending.empty()) draw();
}

namespace {

// ---- capabilities ----------------------------------------------------------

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

// ---- the calls: immediate mode ---------------------------------------------

void begin(GLenum mode) {
  if (mode != GL_TRIANGLES && mode != GL_QUADS) {
    fault("glBegin of " + hex(mode));
    return;
  }
  layer->inRun = true;
  layer->runMode = mode;
  layer->runCount = 0;
  layer->runStart = layer->pending.size();
}

void end() {
  if (!layer->inRun) {
    fault("glEnd without glBegin");
    return;
  }
  // An unfinished triangle is dropped, as GL drops it; an unfinished quad
  // was never emitted. Nothing in between draws the run (every call that
  // could is refused inside it), so its triangles are all still there.
  const size_t gathered = layer->pending.size() - layer->runStart;
  layer->pending.resize(layer->runStart + gathered / 3 * 3);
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

// ---- the calls: matrices --------------------------------------------------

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
  if (stack.depth >= MatrixStackDepth) {
    fault("a matrix stack deeper than 32");
    return;
  }
  std::memcpy(stack.matrices[stack.depth], stack.matrices[stack.depth - 1], sizeof(Matrix));
  ++stack.depth;
}

void popMatrix() {
  Stack& stack = currentStack();
  if (stack.depth <= 1) {
    fault("glPopMatrix of an empty stack");
    return;
  }
  changing();
  --stack.depth;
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
  const GLint box[4] = {x, y, width, height};
  if (std::memcmp(box, layer->s.viewport, sizeof box) == 0) return;
  changing();
  GLint* v = layer->s.viewport;
  v[0] = x, v[1] = y, v[2] = width, v[3] = height;
  gl.viewport(x, y, width, height);
}

// ---- the calls: lights, fog, texture generation, shading -------------------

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
  if (!copyLightParameter(*l, pname, values)) fault("glGetLightfv of " + hex(pname));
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

// ---- the calls: capabilities and per-fragment state ------------------------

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
  const GLint box[4] = {x, y, width, height};
  if (std::memcmp(box, layer->s.scissorBox, sizeof box) == 0) return;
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
  if (layer->attribDepth >= AttribStackDepth) {
    fault("an attribute stack deeper than 16");
    return;
  }
  layer->attribStack[layer->attribDepth++] = layer->s;
}

void popAttrib() {
  if (layer->attribDepth == 0) {
    fault("glPopAttrib of an empty stack");
    return;
  }
  changing();
  layer->s = layer->attribStack[--layer->attribDepth];
  sendEsState(layer->s);
  ++layer->lightsGeneration;
  ++layer->fogGeneration;
}

// ---- the calls: state read back --------------------------------------------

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

// ---- the calls: textures --------------------------------------------------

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
    layer->sent += int64_t(image.size());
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

// ---- the calls: frames ----------------------------------------------------

void clearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) {
  const float colour[4] = {r, g, b, a};
  if (std::memcmp(colour, layer->s.clearColour, sizeof colour) == 0) return;
  float* c = layer->s.clearColour;
  c[0] = r, c[1] = g, c[2] = b, c[3] = a;
  gl.clearColor(r, g, b, a);
}

void clearDepth(GLclampd depth) {
  if (layer->s.clearDepth == depth) return;
  layer->s.clearDepth = depth;
  gl.clearDepthf(float(depth));
}

void clear(GLbitfield mask) {
  changing();
  gl.clear(mask & (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));
  // The frame loop clears the colour once a frame: the batches' frame.
  if (mask & GL_COLOR_BUFFER_BIT) endFrame(layer->batches);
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

// ---- the dispatch record with its guard -----------------------------------

// The calls GL takes between glBegin and glEnd (of the subset's).
constexpr bool takenInRun(const char* name) {
  for (const char* taken : {"glEnd", "glVertex3f", "glNormal3f", "glTexCoord2f", "glColor3f", "glColor4f"}) {
    size_t i = 0;
    while (taken[i] && taken[i] == name[i]) ++i;
    if (taken[i] == name[i]) return true;
  }
  return false;
}

// GLU's calls answer a refused GL call with an error of their own.
template <class Result>
Result refusedResult() {
  return Result();
}
template <>
GLint refusedResult<GLint>() {
  return GluInvalidOperation;
}

// Each call as the record holds it: inside a run, a call GL refuses there is
// a fault and does nothing (returning 0 or GLU's invalid operation).
namespace guarded {
#define FIXEDGL_CALL(result, name, member, parameters, arguments)               \
  result member parameters {                                                  \
    constexpr bool taken = takenInRun(#name);                                 \
    if (!taken && layer->inRun) {                                             \
      fault(#name " between glBegin and glEnd (GL_INVALID_OPERATION)");       \
      return refusedResult<result>();                                         \
    }                                                                         \
    return es2::member arguments;                                             \
  }
#include "fixedgl/call_list.h"
#undef FIXEDGL_CALL
}  // namespace guarded

// ---- starting: the Layer made in a fresh context ---------------------------

bool start(Lookup lookup, std::string& error) {
  if (!lookup) {
    error = "no way to look up the OpenGL ES 2.0 calls";
    return false;
  }
  if (!load(lookup, error)) return false;
  // A fresh context: whatever the layer made in an earlier one is gone
  // with it, so nothing is deleted, only forgotten.
  layer = std::make_unique<Layer>();
  identity(layer->modelview.top());
  identity(layer->projection.top());
  // The initial viewport and scissor box are the window's.
  gl.getIntegerv(GL_VIEWPORT, layer->s.viewport);
  std::memcpy(layer->s.scissorBox, layer->s.viewport, sizeof layer->s.viewport);

  startBatches(layer->batches);
  gl.activeTexture(TEXTURE0);
  if (!pixelsStarted(error)) return false;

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
  return {int(es2::layer->programs.size()), es2::layer->draws, es2::layer->sent,
          int(es2::storedCount(es2::layer->batches))};
}

const Calls es2LayerCalls = {
#define FIXEDGL_CALL(result, name, member, parameters, arguments) .member = &es2::guarded::member,
#include "fixedgl/call_list.h"
#undef FIXEDGL_CALL
};

}  // namespace fixedgl
