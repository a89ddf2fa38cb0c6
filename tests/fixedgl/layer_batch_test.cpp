// layer_batch_test.cpp - what the layer does with the vertices of a run:
// calls GL refuses between glBegin and glEnd refused the same way (the
// picture and the state as Mesa's GL 1.x leaves them), and what it sends
// from frame to frame (geometry that stays is uploaded once, what moves
// is sent again and drawn where it now is, a kept buffer not drawn for a
// few frames is let go).
// Needs: es2
#include "both_ways.h"

#include "fixedgl/es2_batch.h"
#include "platform/doubles/headless_gl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace bothways;

struct InRunCase {
  const char* name;
  std::function<void()> call;  // made twice inside the run
};

// Lit and unlit triangles around the call under test, the run ending on an
// unfinished triangle; then what the state reads back after it.
struct InRunResult {
  Frame frame;
  std::vector<float> after;
};

InRunResult drawAroundCall(fixedgl::Api api, const InRunCase& c) {
  InRunResult r;
  r.frame = drawWith(api, [&] {
    glLoadIdentity();
    glTranslatef(0, 0, -6);
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_TRIANGLES);
    glColor4f(1, 0.5f, 0.2f, 1);
    glVertex3f(-2, -1, 0);
    c.call();  // after the first vertex of a triangle
    glVertex3f(0, -1, 0);
    glVertex3f(-1, 1, 0);
    glColor4f(0.2f, 0.6f, 1, 1);
    glVertex3f(0, -1, 0), glVertex3f(2, -1, 0), glVertex3f(1, 1, 0);
    c.call();  // between triangles
    glVertex3f(-1, 1.5f, 0);  // unfinished: dropped
    glEnd();
    // A run after it draws with the state as it was before the refused calls.
    glBegin(GL_QUADS);
    glColor4f(0.3f, 1, 0.3f, 1);
    glVertex3f(-0.5f, 1.2f, 0), glVertex3f(0.5f, 1.2f, 0), glVertex3f(0.5f, 2, 0), glVertex3f(-0.5f, 2, 0);
    glEnd();
    float modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    r.after.assign(modelview, modelview + 16);
    for (GLenum cap : {GL_BLEND, GL_LIGHTING, GL_DEPTH_TEST, GL_TEXTURE_2D})
      r.after.push_back(float(glIsEnabled(cap)));
    float diffuse[4];
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    r.after.insert(r.after.end(), diffuse, diffuse + 4);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    r.after.insert(r.after.end(), viewport, viewport + 4);
  });
  return r;
}

class InRun : public ::testing::TestWithParam<InRunCase> {};

TEST_P(InRun, ACallGlRefusesInsideARunIsRefusedOnceAndDoesNothing) {
  const InRunCase& c = GetParam();
  const InRunResult gl1 = drawAroundCall(fixedgl::Api::Gl1, c);
  fixedgl::clearLayerFaults();
  const InRunResult es2 = drawAroundCall(fixedgl::Api::Es2, c);
  EXPECT_EQ(fixedgl::layerFaults(), 1) << "one fault for the call, however often it is made";
  fixedgl::clearLayerFaults();
  EXPECT_EQ(gl1.after, es2.after);
  const Comparison d = compare(gl1.frame, es2.frame);
  ASSERT_GE(d.litReference, MinLit) << d.describe();
  EXPECT_GE(d.psnr, MinPsnr) << d.describe();
  EXPECT_LE(double(d.overEight), MostOffShare * double(d.litReference)) << d.describe();
}

const InRunCase inRunCases[] = {
    {"BindTexture", [] { glBindTexture(GL_TEXTURE_2D, 1); }},
    {"Enable", [] { glEnable(GL_BLEND); }},
    {"Disable", [] { glDisable(GL_DEPTH_TEST); }},
    {"Translate", [] { glTranslatef(0.5f, 0.5f, 0); }},
    {"LoadIdentity", [] { glLoadIdentity(); }},
    {"PushMatrix", [] { glPushMatrix(); }},
    {"Perspective", [] { gluPerspective(20.0, 1.0, 1.0, 10.0); }},
    {"Light", [] {
       const float red[4] = {1, 0, 0, 1};
       glLightfv(GL_LIGHT0, GL_DIFFUSE, red);
     }},
    {"BlendFunc", [] { glBlendFunc(GL_ONE, GL_ONE); }},
    {"Viewport", [] { glViewport(0, 0, 100, 100); }},
    {"Clear", [] { glClear(GL_COLOR_BUFFER_BIT); }},
    {"Begin", [] { glBegin(GL_QUADS); }},
    {"GetFloat", [] {
       float fogEnd[1] = {-3};
       glGetFloatv(GL_FOG_END, fogEnd);
       glColor4f(fogEnd[0] == -3.0f ? 1.0f : 0.0f, 0, 1, 1);  // what it left colours what follows
     }},
};

INSTANTIATE_TEST_SUITE_P(BothWays, InRun, ::testing::ValuesIn(inRunCases),
                         [](const ::testing::TestParamInfo<InRunCase>& info) { return info.param.name; });

// A lit sphere that stays, and a ground whose vertices move by `shift`.
void frameOf(float shift, float sphereRadius) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  gluLookAt(0.0, 3.0, 9.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glDisable(GL_TEXTURE_2D);
  glPushMatrix();
  drawSphere(0, 1, 0, sphereRadius, 24, 16);
  glPopMatrix();
  glDisable(GL_LIGHTING);
  glPushMatrix();
  glColor4f(0.4f, 0.8f, 0.3f, 1);
  drawGround(-1.0f + shift, 4.0f + shift, 12, 1.0f);
  glColor4f(1, 1, 1, 1);
  glPopMatrix();
}

// Distinct vertices: the ground's grid corners, the sphere's (a seam and
// poles of their own texture coordinates).
constexpr int GroundVertices = 13 * 13;
constexpr int SphereVertices = 25 * 17;
constexpr int64_t UniformAllowance = 1024;  // bytes: a frame's matrices and lights, at most

struct Sequence {
  Frame frame;
  std::vector<int64_t> bytes;  // sent in each frame
  std::vector<int> stored;     // buffers kept after each frame
};

// Frames of the sphere and a moving ground; the last frame's sphere is
// another (radius 1.3 instead of 1.2).
Sequence frames(fixedgl::Api api, int count) {
  Sequence s;
  s.frame = drawWith(api, [&] {
    for (int f = 0; f < count; ++f) {
      const int64_t before = fixedgl::layerCounts().bytesSent;
      frameOf(0.1f * float(f), f + 1 == count ? 1.3f : 1.2f);
      glFinish();
      s.bytes.push_back(fixedgl::layerCounts().bytesSent - before);
      s.stored.push_back(fixedgl::layerCounts().storedBuffers);
    }
  });
  return s;
}

TEST(LayerBatches, GeometryThatStaysGoesOnceAndWhatMovesIsDrawnWhereItIs) {
  constexpr int Frames = 6;
  const Sequence gl1 = frames(fixedgl::Api::Gl1, Frames);
  fixedgl::clearLayerFaults();
  const Sequence es2 = frames(fixedgl::Api::Es2, Frames);
  EXPECT_EQ(fixedgl::layerFaults(), 0);
  // The first frame sends every attribute the programs read, each distinct
  // vertex once; from the third on the sphere comes from kept buffers and
  // only the ground's positions go.
  const int64_t groundPositions = int64_t(GroundVertices) * 3 * int64_t(sizeof(float));
  const int64_t spherePositions = int64_t(SphereVertices) * 3 * int64_t(sizeof(float));
  ASSERT_EQ(es2.bytes.size(), size_t(Frames));
  EXPECT_GE(es2.bytes[0], groundPositions + 2 * spherePositions);
  for (int f = 2; f + 1 < Frames; ++f) {
    EXPECT_GE(es2.bytes[f], groundPositions) << "frame " << f;
    EXPECT_LE(es2.bytes[f], groundPositions + UniformAllowance) << "frame " << f;
    EXPECT_GE(es2.stored[f], 2) << "the sphere's positions and normals are kept";
  }
  // The last frame's sphere is another: its positions are sent, not taken
  // for the kept ones; its normals are the same and stay kept.
  EXPECT_GE(es2.bytes[Frames - 1], groundPositions + spherePositions);
  EXPECT_LE(es2.bytes[Frames - 1], groundPositions + spherePositions + UniformAllowance);
  const Comparison d = compare(gl1.frame, es2.frame);
  ASSERT_GE(d.litReference, MinLit) << d.describe();
  EXPECT_GE(d.psnr, MinPsnr) << d.describe();
  EXPECT_LE(double(d.overEight), MostOffShare * double(d.litReference)) << d.describe();
}

TEST(LayerBatches, TrianglesSharingNoVertexAreDrawnAsTheyCome) {
  // Forty triangles of their own corners, frame after frame: nothing to
  // index, drawn as gathered, the same picture as fixed function's.
  auto steps = [] {
    for (int f = 0; f < 3; ++f) {
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      glLoadIdentity();
      glTranslatef(0, 0, -8);
      glDisable(GL_TEXTURE_2D);
      glBegin(GL_TRIANGLES);
      for (int i = 0; i < 40; ++i) {
        const float x = float(i % 8) - 4.0f, y = float(i / 8) - 2.5f;
        glColor4f(float(i) / 40.0f, 0.5f, 1.0f - float(i) / 40.0f, 1);
        glVertex3f(x, y, 0), glVertex3f(x + 0.9f, y, 0), glVertex3f(x, y + 0.9f, 0);
      }
      glEnd();
    }
  };
  const Frame gl1 = drawWith(fixedgl::Api::Gl1, steps);
  const Frame es2 = drawWith(fixedgl::Api::Es2, steps);
  const Comparison d = compare(gl1, es2);
  ASSERT_GE(d.litReference, MinLit) << d.describe();
  EXPECT_GE(d.psnr, MinPsnr) << d.describe();
  EXPECT_LE(double(d.overEight), MostOffShare * double(d.litReference)) << d.describe();
}

TEST(LayerBatches, AKeptBufferNotDrawnForSomeFramesIsLetGo) {
  drawWith(fixedgl::Api::Es2, [] {
    for (int f = 0; f < 3; ++f) frameOf(0.0f, 1.2f);  // the ground stays too now
    EXPECT_GE(fixedgl::layerCounts().storedBuffers, 3);
    for (int f = 0; f <= fixedgl::es2::KeepFrames; ++f) glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(fixedgl::layerCounts().storedBuffers, 0);
    // Drawn again, it is drawn right (from a stream first, then kept again).
    frameOf(0.0f, 1.2f);
    EXPECT_EQ(fixedgl::layerCounts().storedBuffers, 0);
  });
}

}  // namespace
