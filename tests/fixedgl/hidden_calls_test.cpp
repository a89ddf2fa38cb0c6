// hidden_calls_test.cpp - the record hidden frames call through: what a
// frame reads back while hidden is what GL would say, bit for bit, through
// the system's GL 1.x and through the layer; once the hidden calls end, GL
// holds what they set; calls no frame makes are counted faults.
// Needs: es2
#include "both_ways.h"

#include "fixedgl/hidden_calls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace bothways;

constexpr GLenum Light2 = GL_LIGHT0 + 2, Light5 = GL_LIGHT0 + 5;

// The state a hidden frame can read back, bit patterns of the floats.
std::vector<uint32_t> readBack() {
  std::vector<uint32_t> r;
  auto floats = [&r](const float* v, int n) {
    for (int i = 0; i < n; ++i) {
      uint32_t bits;
      std::memcpy(&bits, &v[i], sizeof bits);
      r.push_back(bits);
    }
  };
  const fixedgl::CarriedState c = fixedgl::readCarried();
  floats(&c.fogEnd, 1);
  for (const fixedgl::CarriedState::Light& l : c.lights) {
    r.push_back(l.enabled);
    floats(l.ambient, 4), floats(l.diffuse, 4), floats(l.specular, 4), floats(l.position, 4);
    floats(l.spotDirection, 3), floats(&l.spotExponent, 1), floats(&l.spotCutoff, 1);
  }
  r.push_back(c.depthWrites);
  r.push_back(uint32_t(c.cullFace));
  for (GLenum cap : {GL_LIGHTING, GL_FOG, GL_BLEND, GL_CULL_FACE, GL_DEPTH_TEST, GL_TEXTURE_GEN_S,
                     GL_TEXTURE_GEN_T, GL_TEXTURE_2D})
    r.push_back(glIsEnabled(cap));
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  r.push_back(uint32_t(mode));
  return r;
}

std::vector<uint32_t> modelview() {
  float m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  std::vector<uint32_t> bits(16);
  std::memcpy(bits.data(), m, sizeof m);
  return bits;
}

// A frame's worth of what the scenes do: a view with a roll, meshes turned
// inside pushed matrices, lights given under them, the switches, the fog
// end, depth writes and the culled face; the last matrix is a particle
// cloud's spin.
void aFrame(int n) {
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(15.0 * n, 2.0 + n, -18.0, 4.0, 0.0, 6.0 / n, 0.0, 1.0, 0.0);
  glRotatef(0.2f * float(n), 0.0f, 0.0f, 1.0f);
  glPushMatrix();
  glRotatef(33.7f, 1.0f, 0.0f, 0.0f);
  glRotatef(-12.1f * float(n), 0.0f, 1.0f, 0.0f);
  glRotatef(71.3f, 0.0f, 0.0f, 1.0f);
  glTranslatef(0.5f, -2.0f, 3.25f);
  const float glow[4] = {1.5f, -2.5f, 7.0f, 1.0f}, away[4] = {0.3f, 0.7f, -0.2f, 0.0f};
  const float ambient[4] = {0.1f, 0.2f, 0.3f, 1.0f}, diffuse[4] = {0.9f, 0.8f, 0.7f, 1.0f};
  const float direction[3] = {0.0f, -1.0f, 0.5f};
  glLightfv(Light5, GL_POSITION, glow);
  glLightfv(Light5, GL_SPOT_DIRECTION, direction);
  glPopMatrix();
  glLightfv(Light2, GL_AMBIENT, ambient);
  glLightfv(Light2, GL_DIFFUSE, diffuse);
  glLightfv(Light2, GL_POSITION, away);
  glLightf(Light2, GL_SPOT_CUTOFF, 45.0f);
  glLightf(Light2, GL_SPOT_EXPONENT, 200.0f);  // refused by GL: 0 stays
  glEnable(Light2);
  glEnable(Light5);
  glDisable(Light5);
  glEnable(GL_LIGHTING);
  glEnable(GL_FOG);
  glFogf(GL_FOG_END, 35.0f + float(n));
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_GEN_S);
  glColor4f(0.25f, 0.5f, 0.75f, 0.5f);
  glRotatef(12.0f, 1.0f, 0.0f, 0.0f);
  glRotatef(-7.0f, 0.0f, 1.0f, 0.0f);
  glRotatef(3.0f, 0.0f, 0.0f, 1.0f);
}

void frames() {
  for (int n = 1; n <= 3; ++n) aFrame(n);
}

struct Seen {
  std::vector<uint32_t> state, matrix;
};

class HiddenCalls : public ::testing::TestWithParam<fixedgl::Api> {};

}  // namespace

TEST_P(HiddenCalls, WhatAHiddenFrameReadsBackIsWhatGlSaysAndGlHasItAfterwards) {
  Seen direct, whileHidden, after;
  std::vector<uint32_t> matrixBefore, matrixAfter;
  fixedgl::clearLayerFaults();
  drawWith(GetParam(), [&] {
    frames();
    direct = {readBack(), modelview()};
  });
  drawWith(GetParam(), [&] {
    glRotatef(5.0f, 0.0f, 1.0f, 0.0f);
    matrixBefore = modelview();
    fixedgl::beginHiddenCalls();
    ASSERT_TRUE(fixedgl::callsHidden());
    frames();
    whileHidden = {readBack(), modelview()};
    fixedgl::endHiddenCalls();
    EXPECT_FALSE(fixedgl::callsHidden());
    after = {readBack(), modelview()};
  });
  EXPECT_EQ(fixedgl::layerFaults(), 0);
  EXPECT_EQ(whileHidden.state, direct.state);
  EXPECT_EQ(whileHidden.matrix, direct.matrix);
  EXPECT_EQ(after.state, direct.state);
  // The view is not given back: every frame loads its own.
  EXPECT_EQ(after.matrix, matrixBefore);
  EXPECT_NE(after.matrix, direct.matrix);
}

TEST_P(HiddenCalls, NothingIsDrawnAndTheColourAndTextureGivenComeBack) {
  std::vector<uint8_t> texel = testImage(8, 8);
  Frame hiddenDraw, colourAfter;
  fixedgl::clearLayerFaults();
  hiddenDraw = drawWith(GetParam(), [&] {
    const GLuint texture = makeTexture(texel, 8, 8);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    fixedgl::beginHiddenCalls();
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glColor3f(0.0f, 1.0f, 0.0f);
    drawSphere(0.0f, 0.0f, -5.0f, 2.0f, 16, 12);
    glDisable(GL_TEXTURE_2D);
    fixedgl::endHiddenCalls();
  });
  EXPECT_EQ(compare(hiddenDraw, Frame{std::vector<uint8_t>(hiddenDraw.rgb.size(), 0)}).litReference, 0)
      << "a hidden sphere left pixels";
  colourAfter = drawWith(GetParam(), [&] {
    fixedgl::beginHiddenCalls();
    glColor3f(0.0f, 1.0f, 0.0f);
    fixedgl::endHiddenCalls();
    drawSphere(0.0f, 0.0f, -5.0f, 2.0f, 16, 12);  // in the colour the hidden calls left
  });
  EXPECT_EQ(fixedgl::layerFaults(), 0);
  EXPECT_EQ(pixel(colourAfter, Width / 2, Height / 2), (std::array<uint8_t, 3>{0, 255, 0}));
}

TEST_P(HiddenCalls, CallsNoFrameMakesAreCountedAndChangeNothing) {
  std::vector<uint32_t> before, after;
  GLint viewport[4] = {};
  fixedgl::clearLayerFaults();
  drawWith(GetParam(), [&] {
    before = readBack();
    fixedgl::beginHiddenCalls();
    GLuint name = 0;
    glGenTextures(1, &name);
    glGenTextures(1, &name);  // the same fault again: counted once a hidden run
    EXPECT_EQ(name, 0u);
    glViewport(0, 0, 10, 10);
    glPopMatrix();  // below the matrix the hidden calls began with
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();  // the projection is not a frame's to change
    glMatrixMode(GL_MODELVIEW);
    fixedgl::endHiddenCalls();
    after = readBack();
    glGetIntegerv(GL_VIEWPORT, viewport);
  });
  EXPECT_EQ(fixedgl::layerFaults(), 4);
  fixedgl::clearLayerFaults();
  EXPECT_EQ(after, before);
  EXPECT_EQ(viewport[2], Width);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, HiddenCalls, ::testing::Values(fixedgl::Api::Gl1, fixedgl::Api::Es2),
                         [](const ::testing::TestParamInfo<fixedgl::Api>& info) {
                           return std::string(fixedgl::apiName(info.param));
                         });
