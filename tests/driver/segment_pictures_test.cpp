// Every segment shows its scene: with the generated content, frames drawn at
// a few times in each segment are neither black nor blown out to white.
// Needs: offscreen-windows
#include "display/render_state.h"
#include "driver/clock.h"
#include "driver/content.h"
#include "driver/runner.h"
#include "driver/timeline.h"

#include "platform/doubles/doubles.h"
#include "support/gl_context.h"

#include <GL/glu.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

using namespace driver;
namespace fs = std::filesystem;

namespace {

struct Picture {
  double mean;    // average of R, G and B over the frame, 0 .. 255
  double spread;  // their standard deviation
};

Picture measure() {
  const auto frame = testsupport::readFrame();
  double sum = 0, squares = 0;
  size_t n = 0;
  for (size_t p = 0; p < frame.size(); p += 4)
    for (size_t c = 0; c < 3; ++c, ++n) {
      sum += frame[p + c];
      squares += double(frame[p + c]) * frame[p + c];
    }
  const double mean = sum / double(n);
  return {mean, std::sqrt(squares / double(n) - mean * mean)};
}

// The generated content lives beside the programs of this build.
class SegmentPictures : public testsupport::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    previous = fs::current_path();
    const char* bin = std::getenv("TALV_BIN_DIR");
    ASSERT_TRUE(bin && fs::exists(fs::path(bin) / "texture.dat")) << "no generated content";
    fs::current_path(bin);
    platform::doubles::BoxRecorder boxes;
    display::FailureLog shown;
    ASSERT_FALSE(prepareDemoContent(shown));
    ASSERT_TRUE(display::initRenderState(shown));
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes().front().caption << ": " << boxes.boxes().front().text;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(65.0, 800.0 / 600.0, 0.1f, 100.0);
    glMatrixMode(GL_MODELVIEW);
  }
  void TearDown() override {
    releaseDemoContent();
    DemoClock.time = 0.0f;
    fs::current_path(previous);
  }
  fs::path previous;
};

}  // namespace

TEST_F(SegmentPictures, EverySegmentShowsItsSceneClearly) {
  // Times in seconds: a few seconds in, the middle, and near the end of each
  // segment (the fade card is gone after the first seconds).
  const double times[8][2] = {{8, 20},   {35, 50},   {62, 78},   {87, 93},
                              {99, 106}, {118, 132}, {150, 170}, {185, 205}};
  for (int k = 1; k <= 8; ++k) {
    actionsBeforeSegment(k);
    const int32_t start = k == 1 ? 0 : Segments[k - 2].endMark;
    for (double seconds : times[k - 1]) {
      // A few frames, so the per-frame moves settle as they would while playing.
      for (int frame = 0; frame < 3; ++frame) {
        DemoClock.time = float(seconds * 10 + frame * 0.17);
        glClear(GL_COLOR_BUFFER_BIT);
        segmentBody(k, start);
        glColor4f(1, 1, 1, 1);
      }
      glFinish();
      const Picture p = measure();
      EXPECT_GT(p.mean, 4.0) << "segment " << k << " at " << seconds << " s is black";
      EXPECT_LT(p.mean, 200.0) << "segment " << k << " at " << seconds << " s is white";
      EXPECT_GT(p.spread, 8.0) << "segment " << k << " at " << seconds << " s is flat";
    }
  }
}
