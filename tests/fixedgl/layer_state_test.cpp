// layer_state_test.cpp - what the program reads back, pushes and pops, reads
// and draws as pixels, the same through the layer as through GL 1.x; what
// the layer refuses; and how it starts.
// Needs: es2
#include "both_ways.h"

#include "fixedgl/es2_programs.h"
#include "support/gl_context.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace bothways;

// Light n is GL_LIGHT0 + n, and readBack() stores the lights in that order, so light 3's values
// are the fourth block of 28 floats and start at index 84.
constexpr GLenum Light3 = GL_LIGHT0 + 3;

// Everything of the state the program reads back, read through the subset.
struct ReadBack {
  // Seven light parameters padded to four floats each give 28 a light, 224 for eight lights; the
  // 16 of the modelview matrix and the fog end follow, 241 in all. Tests index into this order, so
  // a value added in front of another moves it.
  std::vector<float> floats;
  // Kept apart from the floats because expectSame() compares these exactly: enables, depth writes,
  // modes, alignments, depth bits and the viewport.
  std::vector<int> ints;
};

ReadBack readBack() {
  ReadBack r;
  for (GLenum cap : {GL_LIGHTING, GL_FOG, GL_BLEND, GL_CULL_FACE, GL_DEPTH_TEST, GL_SCISSOR_TEST,
                     GL_TEXTURE_2D, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T})
    r.ints.push_back(glIsEnabled(cap));
  for (int i = 0; i < 8; ++i) {
    const GLenum light = GLenum(GL_LIGHT0 + i);
    r.ints.push_back(glIsEnabled(light));
    for (GLenum pname : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_POSITION, GL_SPOT_DIRECTION,
                         GL_SPOT_EXPONENT, GL_SPOT_CUTOFF}) {
      // The spot direction fills three of the four and the exponent and cut-off one. The rest stay
      // at -7, so a getter that writes too many values, or none, shows as a difference between the
      // two sides.
      float values[4] = {-7, -7, -7, -7};
      glGetLightfv(light, pname, values);
      r.floats.insert(r.floats.end(), values, values + 4);
    }
  }
  float modelview[16], fogEnd = 0;
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
  glGetFloatv(GL_FOG_END, &fogEnd);
  r.floats.insert(r.floats.end(), modelview, modelview + 16);
  r.floats.push_back(fogEnd);
  // 2 is neither GL_FALSE nor GL_TRUE, so a call that leaves the variable untouched cannot pass
  // for an answer.
  GLboolean writes = 2;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
  r.ints.push_back(writes);
  for (GLenum pname :
       {GL_CULL_FACE_MODE, GL_MATRIX_MODE, GL_PACK_ALIGNMENT, GL_UNPACK_ALIGNMENT, GL_DEPTH_BITS}) {
    GLint value = -1;
    glGetIntegerv(pname, &value);
    r.ints.push_back(value);
  }
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  r.ints.insert(r.ints.end(), viewport, viewport + 4);
  return r;
}

// What show.cpp does between segments and the scenes do in a frame.
void changeEverything() {
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // The view has to be in place before the light is given: GL multiplies a light's position and
  // spot direction by the modelview matrix of that moment and keeps the result.
  gluLookAt(1.0, 2.0, 9.0, 0.0, 0.5, 0.0, 0.0, 1.0, 0.0);
  glRotatef(25.0f, 0.0f, 1.0f, 0.0f);
  const float position[4] = {2.0f, 3.0f, -1.0f, 1.0f}, direction[3] = {0.0f, -1.0f, 0.5f};
  const float ambient[4] = {0.1f, 0.2f, 0.3f, 1.0f}, diffuse[4] = {0.9f, 0.8f, 0.7f, 1.0f};
  glLightfv(Light3, GL_POSITION, position);
  glLightfv(Light3, GL_SPOT_DIRECTION, direction);
  glLightfv(Light3, GL_AMBIENT, ambient);
  glLightfv(Light3, GL_DIFFUSE, diffuse);
  glLightf(Light3, GL_SPOT_CUTOFF, 30.0f);
  glLightf(Light3, GL_SPOT_EXPONENT, 8.0f);
  glLightf(Light3, GL_SPOT_CUTOFF, 120.0f);  // refused by GL: the 30 stays
  glEnable(Light3);
  glEnable(GL_LIGHTING);
  glEnable(GL_FOG);
  glFogf(GL_FOG_END, 75.0f);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT);
  glDepthMask(GL_FALSE);
  glEnable(GL_TEXTURE_GEN_S);
  // Client state, unlike the rest here: glPushAttrib does not save it, only glPushClientAttrib
  // does.
  glPixelStorei(GL_PACK_ALIGNMENT, 2);
  glViewport(10, 20, 300, 200);
}

// Runs the steps under one kind of GL and reads the state while that context still holds it. The
// viewport is put back only after the reading, so the result has the one the steps set, such as
// 10, 20, 300, 200, while drawWith() ends with the full one.
ReadBack readAfter(fixedgl::Api api, const std::function<void()>& steps) {
  ReadBack r;
  drawWith(api, [&] {
    steps();
    r = readBack();
    glViewport(0, 0, Width, Height);
  });
  return r;
}

// Floats may differ by 1e-5 of their size plus 1e-5, because the two sides round their matrix
// products differently: about 0.00076 at a fog end of 75, 0.00001 at zero. The size check comes
// first so that the loop cannot index past the shorter list.
void expectSame(const ReadBack& gl1, const ReadBack& es2) {
  EXPECT_EQ(gl1.ints, es2.ints);
  ASSERT_EQ(gl1.floats.size(), es2.floats.size());
  for (size_t i = 0; i < gl1.floats.size(); ++i)
    EXPECT_NEAR(gl1.floats[i], es2.floats[i], 1e-5 * (1.0 + std::fabs(gl1.floats[i]))) << "value " << i;
}

TEST(LayerState, WhatTheProgramReadsBackIsWhatGlSays) {
  fixedgl::clearLayerFaults();
  const ReadBack gl1 = readAfter(fixedgl::Api::Gl1, changeEverything);
  const ReadBack es2 = readAfter(fixedgl::Api::Es2, changeEverything);
  EXPECT_EQ(fixedgl::layerFaults(), 0);
  expectSame(gl1, es2);
  // Light 3's position reads back in eye coordinates, not as it was given.
  EXPECT_NE(es2.floats[3 * 28 + 12], 2.0f);
}

// Between push and pop each value is set to something other than what changeEverything() left, so
// a value that is not restored shows. The result is compared with GL 1.x and also with the layer's
// own state without the push, which catches both sides agreeing on a wrong value.
TEST(LayerState, PushAndPopAttribGiveBackEverything) {
  auto steps = [] {
    changeEverything();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(Light3);
    glDisable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDepthMask(GL_TRUE);
    glFogf(GL_FOG_END, 5.0f);
    const float red[4] = {1, 0, 0, 1};
    glLightfv(Light3, GL_DIFFUSE, red);
    glPixelStorei(GL_PACK_ALIGNMENT, 8);
    glViewport(0, 0, 50, 50);
    glPopClientAttrib();
    glPopAttrib();
  };
  const ReadBack before = readAfter(fixedgl::Api::Es2, changeEverything);
  const ReadBack gl1 = readAfter(fixedgl::Api::Gl1, steps);
  const ReadBack es2 = readAfter(fixedgl::Api::Es2, steps);
  expectSame(gl1, es2);
  expectSame(before, es2);
}

TEST(LayerState, PixelsReadWithThePackAlignmentAsGlReadsThem) {
  // Rows of 5 RGB pixels (15 bytes) start every 16 at alignment 4; the gap
  // bytes are left as they were.
  auto read = [](fixedgl::Api api) {
    // Three rows of 16 bytes. The filler marks what the read did not write: bytes 15, 31 and 47
    // are the gaps.
    std::vector<uint8_t> bytes(16 * 3, 0xAB);
    drawWith(api, [&] {
      glDisable(GL_TEXTURE_2D);
      glDisable(GL_DEPTH_TEST);
      glMatrixMode(GL_PROJECTION);
      glLoadIdentity();
      glMatrixMode(GL_MODELVIEW);
      glBegin(GL_TRIANGLES);
      glColor4f(1, 0, 0, 1), glVertex3f(-1, -1, 0);
      glColor4f(0, 1, 0, 1), glVertex3f(1, -1, 0);
      glColor4f(0, 0, 1, 1), glVertex3f(-1, 1, 0);
      glEnd();
      glPixelStorei(GL_PACK_ALIGNMENT, 4);
      glReadPixels(100, 100, 5, 3, GL_RGB, GL_UNSIGNED_BYTE, bytes.data());
    });
    return bytes;
  };
  const std::vector<uint8_t> gl1 = read(fixedgl::Api::Gl1), es2 = read(fixedgl::Api::Es2);
  EXPECT_EQ(gl1, es2);
  EXPECT_EQ(es2[15], 0xAB);
  // Two reads that wrote nothing would also be equal, so the first byte must have changed.
  EXPECT_NE(es2[0], 0xAB);
}

TEST(LayerState, APictureDrawnAsPixelsLandsWhereGlPutsIt) {
  // The preview's frozen still: the rows from the viewport's upper left
  // downward, with everything but the pixels switched off.
  std::vector<uint8_t> still = testImage(301, 77);
  auto steps = [&still] {
    glViewport(40, 30, 640, 480);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    for (GLenum cap : {GL_DEPTH_TEST, GL_BLEND, GL_FOG, GL_LIGHTING, GL_TEXTURE_2D, GL_TEXTURE_GEN_S,
                       GL_TEXTURE_GEN_T, GL_SCISSOR_TEST, GL_CULL_FACE, GL_ALPHA_TEST})
      glDisable(cap);
    // A row is 301 * 3 = 903 bytes. At the default alignment of 4, GL would step 904 bytes from
    // row to row, skewing the picture and reading past its end.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glMatrixMode(GL_PROJECTION);
    // The attribute stack saves the matrix mode but not the matrices, so both are pushed and
    // popped by hand, each under its own mode.
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // With both matrices identity, (-1, 1) is the viewport's upper left corner, window position
    // (40, 510). The negative zoom makes the rows go down from there, so the first one fills y =
    // 509.
    glRasterPos2f(-1.0f, 1.0f);
    glPixelZoom(1.0f, -1.0f);
    glDrawPixels(301, 77, GL_RGB, GL_UNSIGNED_BYTE, still.data());
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopClientAttrib();
    glPopAttrib();
    glViewport(0, 0, Width, Height);
  };
  fixedgl::clearLayerFaults();
  const Frame gl1 = drawWith(fixedgl::Api::Gl1, steps);
  const Frame es2 = drawWith(fixedgl::Api::Es2, steps);
  EXPECT_EQ(fixedgl::layerFaults(), 0);
  const Comparison d = compare(gl1, es2);
  // No tolerance here: at zoom 1 pixels are copied, not interpolated, so each must match exactly.
  // The lit count of 301 * 77 = 23177 shows that no part of the picture was cut off.
  EXPECT_EQ(d.most, 0) << d.describe();
  EXPECT_EQ(d.litReference, 301L * 77L);
  // The image's first row is the top row under the viewport's upper edge.
  const auto corner = pixel(es2, 40, 30 + 480 - 1);
  EXPECT_EQ(corner[0], still[0]);
  EXPECT_EQ(corner[1], still[1]);
  EXPECT_EQ(corner[2], still[2]);
}

TEST(LayerState, WhatIsOutsideTheSubsetIsReportedOnceEachAndCounted) {
  std::string error;
  ASSERT_TRUE(testsupport::useGlContext(fixedgl::Api::Es2, error)) << error;
  fixedgl::clearLayerFaults();
  GLint value = 0;
  // The same query twice must count as one fault. The two different refusals below then bring the
  // count to three.
  glGetIntegerv(0x0B21, &value);  // GL_LINE_WIDTH: the program never reads it
  glGetIntegerv(0x0B21, &value);
  EXPECT_EQ(fixedgl::layerFaults(), 1);
  glEnable(0x0B10);             // GL_POINT_SMOOTH
  glFogi(GL_FOG_MODE, 0x0801);  // GL_EXP2: the program uses linear fog only
  EXPECT_EQ(fixedgl::layerFaults(), 3);
  // A refused enable must not be remembered as if it had been taken.
  EXPECT_EQ(glIsEnabled(0x0B10), GL_FALSE);
  fixedgl::clearLayerFaults();
  ASSERT_TRUE(testsupport::useGlContext(fixedgl::Api::Gl1, error)) << error;
}

TEST(LayerState, StateThatLeavesThePictureAloneBuildsNoProgramAndRunsGoAsOneDraw) {
  std::string error;
  fixedgl::LayerCounts before, after;
  drawWith(fixedgl::Api::Es2, [&] {
    glLoadIdentity();
    glTranslatef(0, 0, -10);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    // Drawn and finished before the first count, so the program this state needs already exists
    // and no gathered vertices are left to be counted with the loop's.
    drawSphere(0, 0, 0, 1, 8, 6);  // the variant made now
    glFinish();
    before = fixedgl::layerCounts();
    for (int i = 0; i < 200; ++i) {
      // What a particle does between its quads: colour, and enables that
      // are already so.
      glColor4f(0.5f, float(i) / 200.0f, 1, 1);
      glEnable(GL_BLEND);
      glDisable(GL_LIGHTING);
      glDepthMask(GL_TRUE);
      glBegin(GL_QUADS);
      glVertex3f(-1, -1, 0), glVertex3f(1, -1, 0), glVertex3f(1, 1, 0), glVertex3f(-1, 1, 0);
      glEnd();
      glFogf(GL_FOG_END, 35.0f);  // as it was
    }
    // Sends what the loop gathered. If a redundant enable or the unchanged fog end closed the run,
    // the 200 quads would take more than the one draw expected below.
    glFinish();
    after = fixedgl::layerCounts();
  });
  EXPECT_EQ(after.programs, before.programs);
  EXPECT_EQ(after.draws, before.draws + 1);
}

// Stands in for a context without one entry point: null for glCreateShader, SDL's address for
// every other name.
void* lackingCreateShader(const char* name) {
  return std::strcmp(name, "glCreateShader") == 0 ? nullptr : SDL_GL_GetProcAddress(name);
}

TEST(LayerStart, AContextLackingACallDoesNotStartAndSaysWhich) {
  std::string error;
  ASSERT_TRUE(testsupport::useGlContext(fixedgl::Api::Es2, error)) << error;
  ASSERT_TRUE(testsupport::useGlContext(fixedgl::Api::Gl1, error)) << error;  // the record on GL 1.x
  EXPECT_FALSE(fixedgl::startContext(fixedgl::Api::Es2, lackingCreateShader, error));
  EXPECT_NE(error.find("glCreateShader"), std::string::npos) << error;
  // The failed start must leave the kind that was running in place.
  EXPECT_EQ(fixedgl::running(), fixedgl::Api::Gl1);
  // A missing loader is a failed start as well, reported by the return value.
  EXPECT_FALSE(fixedgl::startContext(fixedgl::Api::Es2, nullptr, error));
}

TEST(LayerStart, AShaderThatDoesNotCompileGivesTheCompilersWords) {
  std::string error;
  ASSERT_TRUE(testsupport::useGlContext(fixedgl::Api::Es2, error)) << error;
  // The vertex shader lacks the semicolon after its assignment, while the fragment shader is well
  // formed, so the error must name the vertex stage.
  const GLuint program =
      fixedgl::es2::buildProgram("#version 100\nvoid main() { gl_Position = vec4(1.0) }\n",
                                 "#version 100\nvoid main() { gl_FragColor = vec4(1.0); }\n", error);
  EXPECT_EQ(program, 0u);
  EXPECT_NE(error.find("vertex shader:"), std::string::npos) << error;
  EXPECT_GT(error.size(), std::string("vertex shader: ").size()) << "the compiler's own words follow";
  ASSERT_TRUE(testsupport::useGlContext(fixedgl::Api::Gl1, error)) << error;
}

TEST(LayerStart, TheKindsAreNamedAsTheFlagsNameThem) {
  // Starts as the kind the first parse does not name, and the next parse turns it back, so each
  // success has to write its result.
  fixedgl::Api api = fixedgl::Api::Gl1;
  EXPECT_TRUE(fixedgl::parseApi("es2", api));
  EXPECT_EQ(api, fixedgl::Api::Es2);
  EXPECT_TRUE(fixedgl::parseApi("gl1", api));
  EXPECT_EQ(api, fixedgl::Api::Gl1);
  // Names are matched whole and by case, and empty or null is refused. The vector's type is
  // spelled out because a bare list mixing strings and nullptr has no common type to deduce.
  for (const char* bad : std::vector<const char*>{"", "ES2", "gles2", "gl", nullptr})
    EXPECT_FALSE(fixedgl::parseApi(bad, api));
  EXPECT_STREQ(fixedgl::apiName(fixedgl::Api::Es2), "es2");
  EXPECT_TRUE(fixedgl::es2Built());
}

}  // namespace
