// layer_frames_test.cpp - the whole show through the layer over OpenGL ES 2.0
// against the system's OpenGL 1.x, at full size: 800 x 600 frames at 24
// moments, three in each segment (a fifth, half and four fifths into it),
// each at least 38 dB PSNR against the fixed-function frame of the same
// moment. The worst moment is named with its figure.
#include "frame_run.h"
#include "picture.h"
#include "playback/timeline_plan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace capture;

// 38 dB is a mean squared error of about 10.3, or some 3.2 levels of 255 root mean square.
constexpr double MinPsnr = 38.0;  // dB, over every channel of the frame
constexpr int Fps = 60;

std::vector<int64_t> moments() {
  const playback::TimelinePlan plan = playback::planTimeline(Fps);
  std::vector<int64_t> ms;
  for (int s = 0; s < driver::SegmentCount; ++s) {
    const int64_t start = plan.segmentStartMs[s];
    const int64_t end = s + 1 < driver::SegmentCount ? plan.segmentStartMs[s + 1] : plan.endMs;
    // A segment from 0 to 20000 ms gives 4000, 10000 and 16000. Segment by segment the times rise,
    // which Grab relies on as it only steps forward.
    for (double share : {0.2, 0.5, 0.8}) ms.push_back(start + int64_t(double(end - start) * share));
  }
  return ms;
}

// State of one run, reached by both callbacks through the context pointer. frames[i] and
// segments[i] belong to wanted[i], and next is the first moment still to be grabbed.
struct Grab {
  std::vector<int64_t> wanted;
  size_t next = 0;
  std::vector<Picture> frames;
  std::vector<int> segments;
  static int64_t wantedFrom(void* context) {
    const Grab& g = *static_cast<const Grab*>(context);
    return g.next < g.wanted.size() ? g.wanted[g.next] : -1;
  }
  static bool onFrame(const FrameInfo& frame, void* context) {
    Grab& g = *static_cast<Grab*>(context);
    // Takes the first frame drawn at or after the moment: with frames at 4000 and 4017 ms, a
    // moment at 4010 gets the second. One frame serves one moment at most.
    if (g.next < g.wanted.size() && frame.drawMs >= g.wanted[g.next]) {
      g.frames.push_back(grabFrame());
      g.segments.push_back(frame.segment);
      ++g.next;
    }
    return g.next < g.wanted.size();
  }
};

Grab framesOf(fixedgl::Api gl) {
  Grab grab;
  grab.wanted = moments();
  FrameRun run;
  run.fps = Fps;
  run.contentDir = std::getenv("TALV_BIN_DIR");
  run.context = &grab;
  run.onFrame = Grab::onFrame;
  run.wantedFromMs = Grab::wantedFrom;
  run.gl = gl;
  RunRecord record;
  // A failed run is reported but does not stop here; the caller's frame counts catch a short one.
  EXPECT_EQ(runDemo(run, record), 0);
  return grab;
}

double psnr(const Picture& a, const Picture& b) {
  // Pictures that cannot be compared score 0 dB, which fails the limit.
  if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 0.0;
  double squares = 0.0;
  for (size_t i = 0; i < a.rgb.size(); ++i) {
    const double d = double(a.rgb[i]) - double(b.rgb[i]);
    squares += d * d;
  }
  const double mse = squares / double(a.rgb.size());
  // Equal pictures would divide by zero, so they get a fixed 99 dB.
  return mse == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

TEST(LayerFrames, TheWholeShowMatchesFixedFunctionAtTwentyFourMoments) {
  if (!fixedgl::es2Built()) GTEST_SKIP() << "this build has no OpenGL ES 2.0 layer";
  const Grab reference = framesOf(fixedgl::Api::Gl1);
  // Cleared after the reference run, so the count below belongs to the layer's run alone.
  fixedgl::clearLayerFaults();
  const Grab layer = framesOf(fixedgl::Api::Es2);
  EXPECT_EQ(fixedgl::layerFaults(), 0);
  // Both counts must hold before the loop, which indexes the two lists side by side.
  ASSERT_EQ(reference.frames.size(), 24u);
  ASSERT_EQ(layer.frames.size(), 24u);
  // Both runs must be in the same segment at each moment, or the figures would compare different
  // scenes. Segments count from 1 here.
  EXPECT_EQ(reference.segments, layer.segments);
  EXPECT_EQ(reference.segments.front(), 1);
  EXPECT_EQ(reference.segments.back(), driver::SegmentCount);

  // Above anything psnr returns, so the first moment always replaces it.
  double worst = 1e9;
  size_t worstAt = 0;
  std::string all;
  for (size_t i = 0; i < reference.frames.size(); ++i) {
    ASSERT_EQ(reference.frames[i].width, 800);
    ASSERT_EQ(reference.frames[i].height, 600);
    const double db = psnr(reference.frames[i], layer.frames[i]);
    char line[64];
    std::snprintf(line, sizeof line, "%s%.2f s: %.1f dB", i ? ", " : "", double(reference.wanted[i]) / 1000.0,
                  db);
    all += line;
    EXPECT_GE(db, MinPsnr) << "at " << double(reference.wanted[i]) / 1000.0 << " s";
    if (db < worst) worst = db, worstAt = i;
  }
  char text[128];
  std::snprintf(text, sizeof text, "worst moment %.2f s (segment %d): %.2f dB",
                double(reference.wanted[worstAt]) / 1000.0, reference.segments[worstAt], worst);
  RecordProperty("worst", text);
  RecordProperty("moments", all);
  std::printf("%s\n%s\n", text, all.c_str());
}

}  // namespace
