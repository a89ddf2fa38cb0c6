// show.cpp - the frame steps and the show's state.
#include "driver/show.h"

#include "display/window.h"
#include "driver/runner.h"
#include "driver/timeline.h"
#include "effects/random.h"

#include "fixedgl/gl.h"

#include <cstring>

namespace driver {

namespace {

GlCarryOver saveGl() {
  GlCarryOver gl;
  glGetFloatv(GL_FOG_END, &gl.fogEnd);
  for (int i = 0; i < CarriedLights; ++i) {
    GlCarryOver::Light& l = gl.lights[i];
    const GLenum light = GLenum(GL_LIGHT0 + i);
    l.enabled = glIsEnabled(light);
    glGetLightfv(light, GL_AMBIENT, l.ambient);
    glGetLightfv(light, GL_DIFFUSE, l.diffuse);
    glGetLightfv(light, GL_SPECULAR, l.specular);
    glGetLightfv(light, GL_POSITION, l.position);
    glGetLightfv(light, GL_SPOT_DIRECTION, l.spotDirection);
    glGetLightfv(light, GL_SPOT_EXPONENT, &l.spotExponent);
    glGetLightfv(light, GL_SPOT_CUTOFF, &l.spotCutoff);
  }
  GLboolean writes = GL_TRUE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
  gl.depthWrites = writes == GL_TRUE;
  GLint face = GL_BACK;
  glGetIntegerv(GL_CULL_FACE_MODE, &face);
  gl.cullFace = face;
  return gl;
}

void restoreGl(const GlCarryOver& gl) {
  glFogf(GL_FOG_END, gl.fogEnd);
  // Positions and directions are kept in eye coordinates: given again under
  // the identity they stay what they were.
  GLint mode = GL_MODELVIEW;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  for (int i = 0; i < CarriedLights; ++i) {
    const GlCarryOver::Light& l = gl.lights[i];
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
  glPopMatrix();
  glMatrixMode(GLenum(mode));
  glDepthMask(gl.depthWrites ? GL_TRUE : GL_FALSE);
  glCullFace(GLenum(gl.cullFace));
}

}  // namespace

bool enterFrame(ShowPosition& show) {
  while (!show.over) {
    if (!show.inSegment) {
      if (show.segment >= SegmentCount) {
        show.over = true;
        break;
      }
      show.segment += 1;
      actionsBeforeSegment(show.segment);
      ShowRun.segmentStart = int32_t(DemoClock.time);  // toward zero
      show.inSegment = true;
    }
    // Both tested before every frame, so a segment's last frame may start
    // just before its mark and end after it.
    if (!display::WindowInput.quitRequested && DemoClock.time < float(Segments[show.segment - 1].endMark))
      return true;
    show.inSegment = false;
  }
  return false;
}

bool drawFrame(ShowPosition& show) {
  glClear(GL_COLOR_BUFFER_BIT);
  segmentBody(show.segment, ShowRun.segmentStart);
  if (Segments[show.segment - 1].fadesMusic && stepMusicFade(ShowRun.segmentStart)) {
    show.over = true;  // the timeline is over
    return false;
  }
  sampleClock();
  return true;
}

void leaveSegment(ShowPosition& show) { show.inSegment = false; }

ShowState saveShow(const ShowPosition& show) {
  ShowState state;
  state.position = show;
  state.run = ShowRun;
  state.random = effects::randomState();
  if (const DemoContent* content = demoContent()) state.content = std::make_unique<DemoContent>(*content);
  state.gl = saveGl();
  return state;
}

void restoreShow(const ShowState& state, ShowPosition& show) {
  show = state.position;
  ShowRun = state.run;
  effects::resetRandom(state.random);
  if (DemoContent* content = demoContent(); content && state.content) *content = *state.content;
  restoreGl(state.gl);
}

}  // namespace driver
