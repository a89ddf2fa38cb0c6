// hidden_calls.cpp - the hidden record, its start and end, and the carried
// state read and sent through the active record.
#include "fixedgl/hidden_calls.h"

#include "fixedgl/fault.h"
#include "fixedgl/gl.h"
#include "fixedgl/glu_math.h"
#include "fixedgl/light_parameters.h"

#include <cstring>
#include <string>

namespace fixedgl {

// Reads through the gl.h wrappers, so the values come from whichever record is active.
// beginHiddenCalls therefore calls it before it swaps the records; after the swap it would read
// the hidden copy back into itself.
CarriedState readCarried() {
  CarriedState state;
  glGetFloatv(GL_FOG_END, &state.fogEnd);
  for (int i = 0; i < CarriedLights; ++i) {
    CarriedState::Light& l = state.lights[i];
    const GLenum light = GLenum(GL_LIGHT0 + i);
    l.enabled = glIsEnabled(light);
    glGetLightfv(light, GL_AMBIENT, l.ambient);
    glGetLightfv(light, GL_DIFFUSE, l.diffuse);
    glGetLightfv(light, GL_SPECULAR, l.specular);
    // GL hands back the position and the spot direction in eye coordinates, already multiplied by
    // the modelview that was current when they were set. sendCarried relies on that.
    glGetLightfv(light, GL_POSITION, l.position);
    glGetLightfv(light, GL_SPOT_DIRECTION, l.spotDirection);
    glGetLightfv(light, GL_SPOT_EXPONENT, &l.spotExponent);
    glGetLightfv(light, GL_SPOT_CUTOFF, &l.spotCutoff);
  }
  // Starting from GL's defaults, here and for the cull face below, leaves a sensible value if the
  // query writes nothing.
  GLboolean writes = GL_TRUE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
  state.depthWrites = writes == GL_TRUE;
  GLint face = GL_BACK;
  glGetIntegerv(GL_CULL_FACE_MODE, &face);
  state.cullFace = face;
  return state;
}

// The counterpart of readCarried: it sends every carried value without comparing, and leaves the
// matrix mode and the modelview matrix as it found them. It needs one free level on the modelview
// stack for its push.
void sendCarried(const CarriedState& state) {
  glFogf(GL_FOG_END, state.fogEnd);
  GLint mode = GL_MODELVIEW;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  // GL multiplies a light's position and spot direction by the current modelview, and these are in
  // eye coordinates already. Under a modelview that moves z by -10, a position of (0, 0, -5, 1)
  // would end up at z = -15; under the identity it stays at -5.
  glLoadIdentity();
  for (int i = 0; i < CarriedLights; ++i) {
    const CarriedState::Light& l = state.lights[i];
    const GLenum light = GLenum(GL_LIGHT0 + i);
    if (l.enabled)
      glEnable(light);
    else
      glDisable(light);
    glLightfv(light, GL_AMBIENT, l.ambient);
    glLightfv(light, GL_DIFFUSE, l.diffuse);
    glLightfv(light, GL_SPECULAR, l.specular);
    glLightfv(light, GL_POSITION, l.position);
    glLightfv(light, GL_SPOT_DIRECTION, l.spotDirection);
    glLightf(light, GL_SPOT_EXPONENT, l.spotExponent);
    glLightf(light, GL_SPOT_CUTOFF, l.spotCutoff);
  }
  // The pop comes before the mode is put back, because glPopMatrix works on the stack of the
  // current mode.
  glPopMatrix();
  glMatrixMode(GLenum(mode));
  glDepthMask(state.depthWrites ? GL_TRUE : GL_FALSE);
  glCullFace(GLenum(state.cullFace));
}

namespace {

constexpr int StackDepth = 32;  // modelview matrices, as deep as Mesa's stack
// The switches of glEnable the hidden record keeps besides the lights'.
constexpr GLenum KeptSwitches[] = {GL_LIGHTING, GL_FOG,        GL_TEXTURE_2D,   GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T,
                                   GL_BLEND,    GL_DEPTH_TEST, GL_CULL_FACE,    GL_SCISSOR_TEST,  GL_ALPHA_TEST};
// Sizes both switch arrays in HiddenState, so a switch added to the list above is also saved,
// compared and restored.
constexpr int SwitchCount = int(sizeof KeptSwitches / sizeof KeptSwitches[0]);
constexpr int MaxFaultsNamed = 32;  // distinct faults remembered; beyond them each is written again

// What the hidden calls write to in place of GL. Fields with a "Before" twin are compared with it
// at the end and sent only if they differ; the carried state is sent whole, and the colour and
// texture only if their flag is set.
struct HiddenState {
  bool on = false;
  Calls real = {};                  // the record that was active before
  // beginHiddenCalls fills level 0 and pushMatrix fills each higher level before depth reaches it.
  float modelview[StackDepth][16];  // [depth] is the current matrix
  int depth = 0;
  GLenum matrixMode = GL_MODELVIEW, matrixModeBefore = GL_MODELVIEW;
  CarriedState carried;
  bool switches[SwitchCount] = {}, switchesBefore[SwitchCount] = {};
  float colour[4] = {1, 1, 1, 1};
  // The colour and the texture binding are not read at the start, so without a call in the run the
  // values here say nothing about GL's state. The flags keep such values from being sent.
  bool colourGiven = false;  // since the hidden calls began
  GLuint texture = 0;
  bool textureGiven = false;
  // Holds the pointers, not copies of the text, so the names passed to fault must outlive the run;
  // string literals do.
  const char* faultsNamed[MaxFaultsNamed] = {};
  int faultsNamedCount = 0;
};
HiddenState hidden;

// A call no hidden frame makes: ignored, and counted and written once a
// hidden run, as the layer does with what it does not do.
void fault(const char* call) {
  for (int i = 0; i < hidden.faultsNamedCount; ++i)
    if (std::strcmp(hidden.faultsNamed[i], call) == 0) return;
  if (hidden.faultsNamedCount < MaxFaultsNamed) hidden.faultsNamed[hidden.faultsNamedCount++] = call;
  reportFault((std::string(call) + " in a hidden frame").c_str());
}

// The index is shared by KeptSwitches, switches and switchesBefore; -1 means the record does not
// keep this switch.
int switchIndex(GLenum cap) {
  for (int i = 0; i < SwitchCount; ++i)
    if (KeptSwitches[i] == cap) return i;
  return -1;
}

// Null for anything that is not a carried light. setSwitch and isEnabled use this to tell light
// switches from the others.
CarriedState::Light* lightOf(GLenum light) {
  return light >= GL_LIGHT0 && light < GL_LIGHT0 + CarriedLights ? &hidden.carried.lights[light - GL_LIGHT0]
                                                                  : nullptr;
}

// The current matrix, null (a fault) for the projection: the view is a
// hidden frame's to set, the projection the window's.
float* current(const char* call) {
  if (hidden.matrixMode != GL_MODELVIEW) {
    fault(call);
    return nullptr;
  }
  return hidden.modelview[hidden.depth];
}

// The new matrix goes on the right, as in GL, so the transformation given last acts on a vertex
// first. Passing top as both input and output works because multiply builds its result in a local
// array.
void multiplyCurrent(const Matrix m, const char* call) {
  if (float* top = current(call)) multiply(top, top, m);
}

// The record's calls, in call_list.h's groups.
namespace call {

// Immediate mode: nothing is drawn; the colour is kept for the next frame.
void begin(GLenum) {}
void end() {}
void vertex3f(GLfloat, GLfloat, GLfloat) {}
void normal3f(GLfloat, GLfloat, GLfloat) {}
void texCoord2f(GLfloat, GLfloat) {}
void color4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
  hidden.colour[0] = r, hidden.colour[1] = g, hidden.colour[2] = b, hidden.colour[3] = a;
  hidden.colourGiven = true;
}
void color3f(GLfloat r, GLfloat g, GLfloat b) { color4f(r, g, b, 1.0f); }

// Matrices: the modelview stack on the CPU.
void matrixMode(GLenum mode) {
  if (mode == GL_MODELVIEW || mode == GL_PROJECTION)
    hidden.matrixMode = mode;
  else
    fault("glMatrixMode");
}
void loadIdentity() {
  if (float* top = current("glLoadIdentity")) identity(top);
}
void pushMatrix() {
  if (!current("glPushMatrix")) return;
  // The depth runs from 0 to 31: a push at 30 makes 31 current, and a push at 31 is refused and
  // leaves the current matrix alone.
  if (hidden.depth + 1 >= StackDepth) return fault("glPushMatrix beyond the stack");
  std::memcpy(hidden.modelview[hidden.depth + 1], hidden.modelview[hidden.depth], sizeof(float) * 16);
  ++hidden.depth;
}
void popMatrix() {
  if (!current("glPopMatrix")) return;
  // Level 0 is the copy taken at the start. Matrices pushed on GL's own stack before the run are
  // not copied, so there is nothing below it to return to.
  if (hidden.depth == 0) return fault("glPopMatrix below the matrix it began with");
  --hidden.depth;
}
void rotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
  Matrix m;
  rotation(m, angle, x, y, z);
  multiplyCurrent(m, "glRotatef");
}
void translatef(GLfloat x, GLfloat y, GLfloat z) {
  Matrix m;
  translation(m, x, y, z);
  multiplyCurrent(m, "glTranslatef");
}
void perspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
  Matrix m;
  // The qualifier is needed: inside this namespace the plain name finds the function being
  // defined, which takes no matrix.
  fixedgl::perspective(m, fovy, aspect, zNear, zFar);
  multiplyCurrent(m, "gluPerspective");
}
void lookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centreX, GLdouble centreY, GLdouble centreZ,
            GLdouble upX, GLdouble upY, GLdouble upZ) {
  const double eye[3] = {eyeX, eyeY, eyeZ}, centre[3] = {centreX, centreY, centreZ}, up[3] = {upX, upY, upZ};
  Matrix m;
  fixedgl::lookAt(m, eye, centre, up);
  multiplyCurrent(m, "gluLookAt");
}
void viewport(GLint, GLint, GLsizei, GLsizei) { fault("glViewport"); }

// Lighting and fog: the carried state, as GL takes it.
void lightfv(GLenum light, GLenum pname, const GLfloat* values) {
  CarriedState::Light* l = lightOf(light);
  if (!l) return fault("glLightfv of a light beyond the eighth");
  switch (pname) {
    case GL_AMBIENT: std::memcpy(l->ambient, values, sizeof l->ambient); break;
    case GL_DIFFUSE: std::memcpy(l->diffuse, values, sizeof l->diffuse); break;
    case GL_SPECULAR: std::memcpy(l->specular, values, sizeof l->specular); break;
    // Transformed now, as GL does, so later matrix calls do not move the light. With a modelview
    // that translates by (0, 0, -10), (1, 2, 3, 1) is kept as (1, 2, -7, 1), while the directional
    // (1, 2, 3, 0) is unchanged. The modelview is used whatever the matrix mode.
    case GL_POSITION: transform(hidden.modelview[hidden.depth], values, l->position); break;
    case GL_SPOT_DIRECTION: transformDirection(hidden.modelview[hidden.depth], values, l->spotDirection); break;
    case GL_SPOT_EXPONENT:
      if (values[0] >= 0.0f && values[0] <= 128.0f) l->spotExponent = values[0];
      break;  // out of range: GL refuses it and keeps the old value
    case GL_SPOT_CUTOFF:
      // 180 is the one value allowed above 90 and means no cone at all; 120, for example, is
      // ignored and the old cutoff stays.
      if ((values[0] >= 0.0f && values[0] <= 90.0f) || values[0] == 180.0f) l->spotCutoff = values[0];
      break;
    default: fault("glLightfv");
  }
}
void lightf(GLenum light, GLenum pname, GLfloat value) {
  // Only the single-valued parameters may pass, since lightfv would read three or four floats from
  // the address of this one.
  if (pname != GL_SPOT_EXPONENT && pname != GL_SPOT_CUTOFF) return fault("glLightf");
  lightfv(light, pname, &value);
}
void getLightfv(GLenum light, GLenum pname, GLfloat* values) {
  const CarriedState::Light* l = lightOf(light);
  if (!l) return fault("glGetLightfv of a light beyond the eighth");
  if (!copyLightParameter(*l, pname, values)) fault("glGetLightfv");
}
void fogf(GLenum pname, GLfloat value) {
  if (pname == GL_FOG_END)
    hidden.carried.fogEnd = value;
  else
    fault("glFogf other than the fog end");
}
// Set once with the render state, never by a frame.
void fogi(GLenum, GLint) { fault("glFogi"); }
void fogfv(GLenum, const GLfloat*) { fault("glFogfv"); }
void texGeni(GLenum, GLenum, GLint) { fault("glTexGeni"); }
void shadeModel(GLenum) { fault("glShadeModel"); }
void hint(GLenum, GLenum) { fault("glHint"); }

// Switches and per-fragment state.
void setSwitch(GLenum cap, bool on, const char* call) {
  // Lights are tried first because their switches live in the carried state and go back through
  // sendCarried, not through the switches array.
  if (CarriedState::Light* l = lightOf(cap)) {
    l->enabled = on;
    return;
  }
  const int i = switchIndex(cap);
  if (i < 0) return fault(call);
  hidden.switches[i] = on;
}
void enable(GLenum cap) { setSwitch(cap, true, "glEnable"); }
void disable(GLenum cap) { setSwitch(cap, false, "glDisable"); }
GLboolean isEnabled(GLenum cap) {
  if (const CarriedState::Light* l = lightOf(cap)) return l->enabled ? GL_TRUE : GL_FALSE;
  const int i = switchIndex(cap);
  if (i < 0) {
    fault("glIsEnabled");
    return GL_FALSE;
  }
  return hidden.switches[i] ? GL_TRUE : GL_FALSE;
}
void blendFunc(GLenum, GLenum) { fault("glBlendFunc"); }
void depthFunc(GLenum) { fault("glDepthFunc"); }
void depthMask(GLboolean flag) { hidden.carried.depthWrites = flag != GL_FALSE; }
void cullFace(GLenum mode) { hidden.carried.cullFace = GLint(mode); }
void scissor(GLint, GLint, GLsizei, GLsizei) { fault("glScissor"); }
void pushAttrib(GLbitfield) { fault("glPushAttrib"); }
void popAttrib() { fault("glPopAttrib"); }
void pushClientAttrib(GLbitfield) { fault("glPushClientAttrib"); }
void popClientAttrib() { fault("glPopClientAttrib"); }

// State read back: what the record keeps.
void getIntegerv(GLenum pname, GLint* values) {
  // Any other name leaves values unwritten, so the caller keeps what it put there. Together with
  // the two reads below, this answers readCarried's queries for the cull face, fog end and depth
  // writes from the hidden copy during a run.
  if (pname == GL_MATRIX_MODE)
    values[0] = GLint(hidden.matrixMode);
  else if (pname == GL_CULL_FACE_MODE)
    values[0] = hidden.carried.cullFace;
  else
    fault("glGetIntegerv");
}
void getFloatv(GLenum pname, GLfloat* values) {
  if (pname == GL_MODELVIEW_MATRIX)
    std::memcpy(values, hidden.modelview[hidden.depth], sizeof(float) * 16);
  else if (pname == GL_FOG_END)
    values[0] = hidden.carried.fogEnd;
  else
    fault("glGetFloatv");
}
void getBooleanv(GLenum pname, GLboolean* values) {
  if (pname == GL_DEPTH_WRITEMASK)
    values[0] = hidden.carried.depthWrites ? GL_TRUE : GL_FALSE;
  else
    fault("glGetBooleanv");
}

// Textures: a frame only binds them.
constexpr GLint GluInvalidOperation = 100904;  // what the GLU calls answer here
void genTextures(GLsizei, GLuint*) { fault("glGenTextures"); }
void deleteTextures(GLsizei, const GLuint*) { fault("glDeleteTextures"); }
void bindTexture(GLenum target, GLuint name) {
  if (target != GL_TEXTURE_2D) return fault("glBindTexture");
  // Only the last name bound is kept; GL's own binding does not change until endHiddenCalls.
  hidden.texture = name;
  hidden.textureGiven = true;
}
void texParameterf(GLenum, GLenum, GLfloat) { fault("glTexParameterf"); }
GLint build2DMipmaps(GLenum, GLint, GLint, GLint, GLenum, GLenum, const void*) {
  fault("gluBuild2DMipmaps");
  return GluInvalidOperation;
}
GLint scaleImage(GLenum, GLint, GLint, GLenum, const void*, GLint, GLint, GLenum, void*) {
  fault("gluScaleImage");
  return GluInvalidOperation;
}

// Pixels and frames: a hidden frame's picture is nobody's; it is cleared
// and flushed as nothing.
void pixelStorei(GLenum, GLint) { fault("glPixelStorei"); }
void readPixels(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*) { fault("glReadPixels"); }
void rasterPos2f(GLfloat, GLfloat) { fault("glRasterPos2f"); }
void pixelZoom(GLfloat, GLfloat) { fault("glPixelZoom"); }
void drawPixels(GLsizei, GLsizei, GLenum, GLenum, const void*) { fault("glDrawPixels"); }
void clearColor(GLclampf, GLclampf, GLclampf, GLclampf) { fault("glClearColor"); }
void clearDepth(GLclampd) { fault("glClearDepth"); }
void clear(GLbitfield) {}
void flush() {}
void finish() {}

}  // namespace call

// Filled from the list: a call the hidden record lacks does not compile.
const Calls hiddenCalls = {
#define FIXEDGL_CALL(result, name, member, parameters, arguments) .member = &call::member,
#include "fixedgl/call_list.h"
#undef FIXEDGL_CALL
};

}  // namespace

// Copies the state while the wrappers still reach the real record, then swaps the records. Calls
// do not nest: a second begin does nothing, and a single end closes the run.
void beginHiddenCalls() {
  if (hidden.on) return;
  GLint mode = GL_MODELVIEW;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  hidden.matrixMode = hidden.matrixModeBefore = GLenum(mode);
  // A run may have ended with matrices still pushed, so the stack starts again from its first
  // level.
  hidden.depth = 0;
  glGetFloatv(GL_MODELVIEW_MATRIX, hidden.modelview[0]);
  hidden.carried = readCarried();
  for (int i = 0; i < SwitchCount; ++i) hidden.switches[i] = hidden.switchesBefore[i] = glIsEnabled(KeptSwitches[i]);
  hidden.colourGiven = hidden.textureGiven = false;
  hidden.faultsNamedCount = 0;
  // Saved before active is overwritten, since this copy is the only way back to the real record.
  hidden.real = active;
  active = hiddenCalls;
  hidden.on = true;
}

// Brings GL to the state the hidden frames left behind, apart from the modelview matrix: changes
// to it are dropped, and GL keeps the one it had when the run began.
void endHiddenCalls() {
  if (!hidden.on) return;
  // The record goes back first, so that every call below reaches GL instead of the hidden copy.
  active = hidden.real;
  hidden.on = false;
  sendCarried(hidden.carried);
  for (int i = 0; i < SwitchCount; ++i)
    if (hidden.switches[i] != hidden.switchesBefore[i]) {
      if (hidden.switches[i])
        glEnable(KeptSwitches[i]);
      else
        glDisable(KeptSwitches[i]);
    }
  if (hidden.colourGiven) glColor4f(hidden.colour[0], hidden.colour[1], hidden.colour[2], hidden.colour[3]);
  if (hidden.textureGiven) glBindTexture(GL_TEXTURE_2D, hidden.texture);
  // Comes last and is compared with the mode from before the run, which is the one sendCarried has
  // just put back.
  if (hidden.matrixMode != hidden.matrixModeBefore) glMatrixMode(hidden.matrixMode);
}

bool callsHidden() { return hidden.on; }

}  // namespace fixedgl
