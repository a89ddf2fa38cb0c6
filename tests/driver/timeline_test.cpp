// The segment bodies at chosen times: moves, their order, the fades, and
// scenes that provide fewer meshes or magnets than a segment moves.
// Needs: offscreen-windows
#include "driver/clock.h"
#include "driver/content.h"
#include "driver/run_state.h"
#include "driver/timeline.h"

#include "platform/doubles/doubles.h"
#include "support/gl_context.h"

#include <GL/glu.h>

#include <cmath>
#include <memory>

using namespace driver;
using geometry::Mesh;

namespace {

void addMeshes(scene::Scene& s, int count) {
  for (int i = 0; i < count; ++i) {
    Mesh mesh;
    mesh.vertices.assign(3, geometry::Vertex{});
    mesh.vertexCount = 3;
    mesh.vortexHistory.assign(1, geometry::Vector());
    s.meshes.push_back(std::move(mesh));
  }
  s.meshCount = int32_t(s.meshes.size());
}

float currentAlpha() {
  float colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  return colour[3];
}

// Content without scene files (the loader reports them missing), with the
// meshes and magnets a test asks for added by hand.
class TimelineTest : public testsupport::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    {
      platform::doubles::BoxRecorder quiet;
      display::FailureLog shown;
      ASSERT_FALSE(prepareDemoContent(shown));
    }
    content = demoContent();
    glMatrixMode(GL_PROJECTION);
    gluPerspective(65.0, 800.0 / 600.0, 0.1f, 100.0);
    glMatrixMode(GL_MODELVIEW);
  }
  void TearDown() override {
    releaseDemoContent();
    resetRun();
  }
  void frame(int segment, float time, int32_t start) {
    DemoClock.time = time;
    segmentBody(segment, start);
  }
  DemoContent* content = nullptr;
};

}  // namespace

TEST_F(TimelineTest, FirstFrameOfTheTitle) {
  scene::Scene& s = content->scene4;
  addMeshes(s, 2);
  s.addMagnet(9, 9, 9, 9);
  actionsBeforeSegment(1);
  frame(1, 0.0f, 0);
  EXPECT_EQ(s.meshes[0].rotation.z, -10.0f);
  EXPECT_EQ(s.meshes[1].rotation.z, 0.0f);
  const scene::Magnet& m = s.magnets[0];
  EXPECT_EQ(m.x, 0.0f);
  EXPECT_EQ(m.y, 0.0f);
  EXPECT_EQ(m.z, 6.0f);
  EXPECT_EQ(m.w, 6.0f);
  EXPECT_EQ(s.camera.position.z, 18.0f);
  EXPECT_EQ(s.frameCounter, 1);
  EXPECT_EQ(ShowRun.fadeLevel, 0.0f);  // the title waits for t > 130
}

TEST_F(TimelineTest, TitleFadesInOncePerFrameAfter13Seconds) {
  actionsBeforeSegment(1);
  frame(1, 130.0f, 0);
  EXPECT_EQ(ShowRun.fadeLevel, 0.0f);
  frame(1, 130.5f, 0);
  frame(1, 130.5f, 0);  // same time, one more frame: the fade still grows
  const float once = float(0.0 + 0.002);
  EXPECT_EQ(ShowRun.fadeLevel, float(double(once) + 0.002));
  EXPECT_EQ(currentAlpha(), ShowRun.fadeLevel);  // the title card was drawn with it
}

TEST_F(TimelineTest, FadeCardStartsNearFullAndEndsAfterItsRate) {
  // Segment 2 entered at t = 300.7 takes S = 300; r = 0.07.
  frame(2, 300.7f, 300);
  EXPECT_NEAR(ShowRun.fadeLevel, 0.951f, 1e-5);  // 1 - 0.7 s past S at 0.07 a tenth
  EXPECT_EQ(currentAlpha(), ShowRun.fadeLevel);  // the card was drawn with it
  frame(2, 314.29f, 300);
  EXPECT_LE(ShowRun.fadeLevel, 0.0f);
  EXPECT_EQ(currentAlpha(), 1.0f);  // no fade card: the landscape card's white stays
}

TEST_F(TimelineTest, FallingLightsWrapBelowMinusTen) {
  auto& slots = content->cloud1.particles;
  slots[3].position.y = -10.01f;
  slots[4].position.y = -10.0f;
  slots[0].position.y = -50.0f;  // the three large lights never fall or wrap
  slots[4].active = false;       // free slots fall too
  frame(3, 400.0f, 400);
  EXPECT_EQ(slots[3].position.y, 12.0f);
  EXPECT_EQ(slots[4].position.y, float(-10.0 - 0.03));
  EXPECT_EQ(slots[0].position.y, -50.0f);
  EXPECT_EQ(content->scene1.camera.position.y, 10.0f);
}

TEST_F(TimelineTest, VortexSegmentFollowsItsMesh) {
  scene::Scene& s = content->scene5;
  addMeshes(s, 1);
  s.meshes[0].position.length = 4.0f;  // copied whole into the camera target
  frame(4, 0.0f, 0);
  const Mesh& m = s.meshes[0];
  EXPECT_EQ(m.position.x, 0.0f);
  EXPECT_EQ(m.position.y, 6.0f);
  EXPECT_EQ(m.position.z, 24.0f);
  EXPECT_EQ(s.camera.target.y, 6.0f);
  EXPECT_EQ(s.camera.target.length, 4.0f);
  EXPECT_FALSE(s.clearDepth);
  EXPECT_EQ(m.rotation.x, 0.1f);
  frame(4, 10.0f, 0);
  EXPECT_EQ(m.rotation.x, float(double(0.1f) + 0.1f));
  EXPECT_EQ(m.vortexHistory[0].z, float(0.02 * std::sin(0.5)));
}

TEST_F(TimelineTest, MagnetSegmentMovesBothMagnetsAndSpinsTwoMeshes) {
  scene::Scene& s = content->scene2;
  addMeshes(s, 3);
  s.addMagnet(0, 0, 0, 0);
  s.addMagnet(0, 0, 0, 0);
  frame(6, 0.0f, 0);
  EXPECT_EQ(s.magnets[0].y, 4.0f);
  EXPECT_EQ(s.magnets[0].w, 5.0f);
  EXPECT_EQ(s.magnets[1].x, float(4 * std::sin(38.0)));
  EXPECT_EQ(s.magnets[1].y, float(3 * std::cos(800.0)));
  EXPECT_EQ(s.magnets[1].z, 5.0f);
  EXPECT_EQ(s.meshes[0].rotation.x, 0.0f);
  EXPECT_EQ(s.meshes[1].rotation.z, 0.3f);
  EXPECT_EQ(s.meshes[2].rotation.y, 0.1f);
  EXPECT_EQ(s.camera.position.y, -10.0f);
}

TEST_F(TimelineTest, RisingSegmentLooksWhereTheMeshWas) {
  scene::Scene& s = content->scene8;
  addMeshes(s, 2);
  s.meshes[1].position.y = 7.0f;
  frame(7, 0.0f, 0);
  EXPECT_EQ(s.camera.target.y, 7.0f);  // copied before the move
  EXPECT_EQ(s.meshes[1].position.y, 30.0f);
  EXPECT_EQ(s.meshes[1].rotation.y, 0.1f);
  EXPECT_EQ(s.meshes[0].position.y, 0.0f);
}

TEST_F(TimelineTest, MovesWithoutTheirMeshOrMagnetAreSkipped) {
  // Empty scenes everywhere: every segment still draws its frame.
  for (int k = 1; k <= 8; ++k) {
    actionsBeforeSegment(k);
    frame(k, 140.0f, 0);
  }
  addMeshes(content->scene2, 2);  // mesh 2 missing, magnets missing
  frame(6, 10.0f, 0);
  EXPECT_EQ(content->scene2.meshes[1].rotation.x, 0.2f);
  EXPECT_EQ(content->scene3.camera.position.y, float(2 * std::sin(0.03 * 140.0) + 10));
}

TEST_F(TimelineTest, FogEndBeforeSegments) {
  const struct {
    int segment;
    float fogEnd;
  } cases[] = {{2, 35.0f}, {7, 75.0f}, {5, 35.0f}, {7, 75.0f}, {8, 35.0f}};
  for (const auto& c : cases) {
    actionsBeforeSegment(c.segment);
    float end = 0;
    glGetFloatv(GL_FOG_END, &end);
    EXPECT_EQ(end, c.fogEnd) << "before segment " << c.segment;
  }
  glFogf(GL_FOG_END, 1.0f);
  for (int k : {3, 4, 6}) actionsBeforeSegment(k);
  float end = 0;
  glGetFloatv(GL_FOG_END, &end);
  EXPECT_EQ(end, 1.0f);
  ShowRun.fadeLevel = 0.7f;
  actionsBeforeSegment(1);
  EXPECT_EQ(ShowRun.fadeLevel, 0.0f);
}
