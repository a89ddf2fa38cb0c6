// golden_frames_test.cpp - the show's picture, guarded: thumbnails of the
// generated content at twelve moments (at least one in each segment) are
// compared with reference pictures kept in tests/golden/.
//
// The references change only with the picture: a deliberate change to the
// content or the render renews them in the same commit with
// `make golden` (TALV_GOLDEN_UPDATE=1 makes this test write them). The
// same machine draws the same pixels every time; the tolerance forgives
// what averaging 5 x 5 pixels into one leaves of a renderer's rounding
// (a level or two), and nothing that a changed value in a scene file or a
// bitmap does where it shows.
#include "frame_run.h"
#include "picture.h"
#include "support/fixture_writers.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace capture;

constexpr int GoldenWidth = 160;  // pixels: 800 x 600 averaged 5 x 5
constexpr int GoldenHeight = 120;
constexpr double MeanLimit = 0.05;  // mean absolute difference a channel, 0 .. 255
constexpr double MostLimit = 3.0;   // no channel of a thumbnail may be further off
// Through the layer over ES 2.0 the same rasteriser draws, but the vertex
// arithmetic is the layer's own (matrices multiplied in double, lighting,
// sphere map and fog in its shaders in another order of float operations):
// a level here and there, and now and then a vertex at a spot cone's edge
// or a texel boundary on the other side, which averaged 5 x 5 stays below
// these. A light half a unit away still fails them (the test below).
constexpr double LayerMeanLimit = 0.5;
constexpr double LayerMostLimit = 8.0;

// Seconds: each segment early (its fade card over it where it has one) and
// the longer ones again later.
const std::vector<int64_t> GoldenMs = {6000,   20000,  40000,  66000,  90000,  102000,
                                       120000, 146000, 165000, 176000, 190000, 204000};

struct GoldenRun {
  size_t next = 0;
  std::vector<Picture> thumbnails;
  static int64_t wanted(void* context) {
    const GoldenRun& run = *static_cast<const GoldenRun*>(context);
    return run.next < GoldenMs.size() ? GoldenMs[run.next] : -1;
  }
  static bool onFrame(const FrameInfo& frame, void* context) {
    GoldenRun& run = *static_cast<GoldenRun*>(context);
    if (run.next < GoldenMs.size() && frame.drawMs >= GoldenMs[run.next]) {
      run.thumbnails.push_back(scaledDown(grabFrame(), GoldenWidth, GoldenHeight));
      run.next += 1;
    }
    return run.next < GoldenMs.size();
  }
};

std::string referencePath(size_t i) {
  char name[32];
  std::snprintf(name, sizeof name, "%06lld.png", static_cast<long long>(GoldenMs[i]));
  return std::string(std::getenv("TALV_SOURCE_DIR")) + "/tests/golden/" + name;
}

struct Difference {
  double mean = 0.0;  // mean absolute difference a channel
  double most = 0.0;  // the largest difference of a channel
};

Difference differenceOf(const Picture& a, const Picture& b) {
  Difference d;
  if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return {255.0, 255.0};
  double sum = 0.0;
  for (size_t i = 0; i < a.rgb.size(); ++i) {
    const double delta = std::abs(double(a.rgb[i]) - double(b.rgb[i]));
    sum += delta;
    d.most = std::max(d.most, delta);
  }
  d.mean = sum / double(a.rgb.size());
  return d;
}

// The thumbnails of the show played from a content folder.
std::vector<Picture> thumbnailsOf(const std::string& contentDir, fixedgl::Api gl = fixedgl::Api::Gl1) {
  GoldenRun golden;
  FrameRun run;
  run.gl = gl;
  run.fps = 60;
  run.contentDir = contentDir;
  run.context = &golden;
  run.onFrame = GoldenRun::onFrame;
  run.wantedFromMs = GoldenRun::wanted;
  RunRecord record;
  EXPECT_EQ(runDemo(run, record), 0);
  return golden.thumbnails;
}

bool withinTolerance(const Difference& d) { return d.mean <= MeanLimit && d.most <= MostLimit; }

}  // namespace

TEST(GoldenFrames, TheShowLooksAsItsReferencesSay) {
  GoldenRun golden;
  golden.thumbnails = thumbnailsOf(std::getenv("TALV_BIN_DIR"));
  ASSERT_EQ(golden.thumbnails.size(), GoldenMs.size());

  const bool update = std::getenv("TALV_GOLDEN_UPDATE") != nullptr;
  for (size_t i = 0; i < GoldenMs.size(); ++i) {
    SCOPED_TRACE(referencePath(i));
    std::string error;
    if (update) {
      ASSERT_TRUE(writePng(referencePath(i), golden.thumbnails[i], error)) << error;
      continue;
    }
    Picture reference;
    ASSERT_TRUE(readPng(referencePath(i), reference, error))
        << error << " (make golden writes the references)";
    const Difference d = differenceOf(golden.thumbnails[i], reference);
    EXPECT_LE(d.mean, MeanLimit);
    EXPECT_LE(d.most, MostLimit);
  }
}

TEST(GoldenFrames, TheLayerDrawsTheShowAsItsReferencesSay) {
  if (!fixedgl::es2Built()) GTEST_SKIP() << "this build has no OpenGL ES 2.0 layer";
  fixedgl::clearLayerFaults();
  const std::vector<Picture> thumbnails = thumbnailsOf(std::getenv("TALV_BIN_DIR"), fixedgl::Api::Es2);
  EXPECT_EQ(fixedgl::layerFaults(), 0) << "the show asked the layer for something outside the subset";
  ASSERT_EQ(thumbnails.size(), GoldenMs.size());
  Difference worst;
  for (size_t i = 0; i < GoldenMs.size(); ++i) {
    SCOPED_TRACE(referencePath(i));
    Picture reference;
    std::string error;
    ASSERT_TRUE(readPng(referencePath(i), reference, error)) << error;
    const Difference d = differenceOf(thumbnails[i], reference);
    EXPECT_LE(d.mean, LayerMeanLimit);
    EXPECT_LE(d.most, LayerMostLimit);
    if (std::getenv("TALV_GOLDEN_VERBOSE"))
      std::printf("%s: mean %.3f most %.0f\n", referencePath(i).c_str(), d.mean, d.most);
    worst.mean = std::max(worst.mean, d.mean);
    worst.most = std::max(worst.most, d.most);
  }
  char text[96];
  std::snprintf(text, sizeof text, "largest mean difference %.3f, largest channel difference %.0f",
                worst.mean, worst.most);
  RecordProperty("worst", text);
  std::printf("%s\n", text);
}

TEST(GoldenFrames, OneChangedValueInASceneFileFailsThem) {
  // A copy of the generated content whose cavern (segment 5) has its first
  // light half a unit further back.
  namespace fs = std::filesystem;
  const std::string copy = testsupport::scratchFolder("golden_content").string();
  const fs::path bin = std::getenv("TALV_BIN_DIR");
  for (const char* part : {"texture.dat", "data", "textures"})
    fs::copy(bin / part, fs::path(copy) / part, fs::copy_options::recursive);
  const fs::path scene = fs::path(copy) / "data" / "scene7.dat";
  std::string text = testsupport::readFileBytes(scene.string());
  const size_t light = text.find("OMNI=0,0,0,1");
  ASSERT_NE(light, std::string::npos) << "the cavern's first light moved: pick another value";
  text.replace(light, 12, "OMNI=0,0,0.5,1");
  std::ofstream(scene, std::ios::binary | std::ios::trunc) << text;

  const std::vector<Picture> changed = thumbnailsOf(copy);
  ASSERT_EQ(changed.size(), GoldenMs.size());
  int failing = 0, failingLayer = 0;
  for (size_t i = 0; i < GoldenMs.size(); ++i) {
    Picture reference;
    std::string error;
    ASSERT_TRUE(readPng(referencePath(i), reference, error)) << error;
    const Difference d = differenceOf(changed[i], reference);
    failing += withinTolerance(d) ? 0 : 1;
    failingLayer += d.mean <= LayerMeanLimit && d.most <= LayerMostLimit ? 0 : 1;
  }
  EXPECT_GE(failing, 1);
  EXPECT_GE(failingLayer, 1) << "the layer's looser limits still see it";
  fs::remove_all(copy);
}

TEST(GoldenFrames, TheComparisonTellsAChangedPictureFromTheSameOne) {
  Picture a = blankPicture(GoldenWidth, GoldenHeight, 40, 60, 90);
  Picture same = a;
  EXPECT_EQ(differenceOf(a, same).mean, 0.0);
  // Rounding noise of a level here and there passes.
  for (size_t i = 0; i < same.rgb.size(); i += 97) same.rgb[i] = uint8_t(same.rgb[i] + 1);
  EXPECT_LE(differenceOf(a, same).mean, MeanLimit);
  EXPECT_LE(differenceOf(a, same).most, MostLimit);
  // A glow 8 levels brighter over a few thumbnail pixels does not.
  Picture glow = a;
  for (int y = 50; y < 53; ++y)
    for (int x = 70; x < 73; ++x) glow.pixel(x, y)[0] = uint8_t(glow.pixel(x, y)[0] + 8);
  EXPECT_GT(differenceOf(a, glow).most, MostLimit);
  // A picture of another size is a different picture.
  EXPECT_GT(differenceOf(a, blankPicture(8, 6, 40, 60, 90)).mean, MeanLimit);
}
