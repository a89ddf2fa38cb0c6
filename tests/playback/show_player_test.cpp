// The fixed-step player with the generated content: a seek, forward or back,
// draws the frame a run from the start draws, with the GL state earlier
// scenes left; its hidden frames make no GL call, so what it asks of GL does
// not grow with its length; and a checkpoint puts back everything a frame
// depends on.
// Needs: gl
#include "display/hidden_frames.h"
#include "display/window.h"
#include "driver/entry.h"
#include "driver/runner.h"
#include "fixedgl/calls.h"
#include "fixedgl/hidden_calls.h"
#include "playback/show_player.h"
#include "demo_in_content.h"

#include "platform/doubles/doubles.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

using namespace driver;
using namespace playback;
namespace fs = std::filesystem;

namespace {

constexpr int Fps = 10;  // a tenth of the frames of the show at 60, the same rules

std::vector<uint8_t> grab() {
  std::vector<uint8_t> pixels(size_t(WindowWidth) * WindowHeight * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, WindowWidth, WindowHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

// Draws the player's next frame and reads it back.
std::vector<uint8_t> drawNext(ShowPlayer& player) {
  EXPECT_TRUE(playFrame(player));
  return grab();
}

// The carried GL state as bits: equal only when every value is the same float.
std::vector<uint8_t> bitsOf(const fixedgl::CarriedState& c) {
  std::vector<uint8_t> bits;
  auto add = [&bits](const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    bits.insert(bits.end(), b, b + n);
  };
  add(&c.fogEnd, sizeof c.fogEnd);
  for (const fixedgl::CarriedState::Light& l : c.lights) {
    bits.push_back(l.enabled);
    add(l.ambient, sizeof l.ambient), add(l.diffuse, sizeof l.diffuse), add(l.specular, sizeof l.specular);
    add(l.position, sizeof l.position), add(l.spotDirection, sizeof l.spotDirection);
    add(&l.spotExponent, sizeof l.spotExponent), add(&l.spotCutoff, sizeof l.spotCutoff);
  }
  bits.push_back(c.depthWrites);
  add(&c.cullFace, sizeof c.cullFace);
  return bits;
}

// A record in front of the real one that counts the calls reaching GL, and
// those made while frames are hidden.
struct CallCount {
  long made = 0, whileHidden = 0;
};
CallCount counted;
fixedgl::Calls countedGl;  // where the counted calls go on to

namespace counting {
#define FIXEDGL_CALL(result, name, member, parameters, arguments) \
  result member parameters {                                     \
    ++counted.made;                                              \
    if (display::framesHidden) ++counted.whileHidden;            \
    return countedGl.member arguments;                           \
  }
#include "fixedgl/call_list.h"
#undef FIXEDGL_CALL
}  // namespace counting

const fixedgl::Calls countingCalls = {
#define FIXEDGL_CALL(result, name, member, parameters, arguments) .member = &counting::member,
#include "fixedgl/call_list.h"
#undef FIXEDGL_CALL
};

// The demo started in the generated content with the step timer.
class Player : public DemoInContent {
 protected:
  void SetUp() override {
    DemoInContent::SetUp();
    if (!HasFatalFailure()) player = startPlayer(timer, Fps);
  }
  StepTimer timer{Fps};
  ShowPlayer player;
};

}  // namespace

TEST_F(Player, ASeekDrawsTheFrameARunFromTheStartDraws) {
  // The title's frame-counted fade (15 s), the valley under its dust (40 s),
  // and the twisting star whose card is drawn over the previous frame's
  // depth (88 s).
  const int64_t wanted[] = {frameAtOrAfter(15000, Fps), frameAtOrAfter(40000, Fps),
                            frameAtOrAfter(88000, Fps)};
  std::map<int64_t, std::vector<uint8_t>> fromStart;
  while (player.frame <= wanted[2]) {
    const int64_t frame = player.frame;
    std::vector<uint8_t> pixels = drawNext(player);
    for (int64_t w : wanted)
      if (frame == w) fromStart[w] = std::move(pixels);
  }
  ASSERT_EQ(fromStart.size(), 3u);

  // Back to each (from the checkpoints), then forward past the others.
  for (int64_t w : {wanted[1], wanted[0], wanted[2]}) {
    SCOPED_TRACE(w);
    seekFrame(player, w);
    EXPECT_EQ(player.frame, w);
    EXPECT_FALSE(display::framesHidden);
    EXPECT_TRUE(drawNext(player) == fromStart[w]);
  }
  EXPECT_GT(player.checkpoints.size(), 8u);  // one every 10 s of the 88 s played
}

TEST_F(Player, ACheckpointPutsBackEverythingAFrameDependsOn) {
  // Into the fogged valley of segment 2, whose dust drifts every frame.
  seekFrame(player, frameAtOrAfter(40000, Fps));
  const ShowState saved = saveShow(player.position);
  const int64_t savedFrame = player.frame;
  std::vector<uint8_t> first;
  for (int i = 0; i < 4; ++i) first = drawNext(player);
  const float timeAfter = DemoClock.time;

  // Far on into segment 7, which leaves a longer fog and a seventh light on.
  seekFrame(player, frameAtOrAfter(150000, Fps));
  restoreShow(saved, player.position);
  player.frame = savedFrame;
  timer.setReadings(savedFrame + 1);
  std::vector<uint8_t> again;
  for (int i = 0; i < 4; ++i) again = drawNext(player);
  EXPECT_EQ(DemoClock.time, timeAfter);
  EXPECT_TRUE(again == first);
}

TEST_F(Player, SegmentsStartWhereTheTimelineSaysAndTheShowEnds) {
  EXPECT_EQ(segmentFirstFrame(1, Fps), 0);
  for (int k = 2; k <= SegmentCount; ++k) {
    SCOPED_TRACE(k);
    seekFrame(player, segmentFirstFrame(k, Fps));
    ASSERT_TRUE(playFrame(player));
    EXPECT_EQ(player.position.segment, k);  // the first frame of k ...
    seekFrame(player, segmentFirstFrame(k, Fps) - 1);
    ASSERT_TRUE(playFrame(player));
    EXPECT_EQ(player.position.segment, k - 1);  // ... and the last of the one before
  }
  // A seek past the end lands on the last frame; after it the show is over.
  seekFrame(player, showFrames(Fps) + 100);
  EXPECT_EQ(player.frame, showFrames(Fps) - 1);
  EXPECT_TRUE(playFrame(player));
  EXPECT_FALSE(playFrame(player));
}

TEST_F(Player, ASeekFromAfarDrawsWhatTheStraightRunDrawsWithTheLightsEarlierScenesLeft) {
  // The first frame of every segment, and one whose frames drawn in full
  // are all of that segment: the GL lights a scene enabled stay on with
  // their last values while the next scenes draw, so a seek that runs the
  // earlier scenes hidden has to leave exactly what GL would have.
  std::map<int64_t, std::vector<uint8_t>> pictures, carried;
  std::vector<int64_t> wanted;
  for (int k = 2; k <= SegmentCount; ++k) {
    wanted.push_back(segmentFirstFrame(k, Fps));
    wanted.push_back(segmentFirstFrame(k, Fps) + WarmUpFrames + 1);
  }
  wanted.push_back(showFrames(Fps) - 1);
  while (player.frame <= wanted.back()) {
    const int64_t frame = player.frame;
    const bool kept = std::find(wanted.begin(), wanted.end(), frame) != wanted.end();
    if (kept) carried[frame] = bitsOf(fixedgl::readCarried());
    std::vector<uint8_t> pixels = drawNext(player);
    if (kept) pictures[frame] = std::move(pixels);
  }
  ASSERT_EQ(pictures.size(), wanted.size());

  // Each seek from the start, with no checkpoint but the first: every frame
  // before the wanted one but the last two hidden, the scenes before it too.
  player.checkpoints.resize(1);
  player.keepsCheckpoints = false;
  for (int64_t w : wanted) {
    SCOPED_TRACE(w);
    seekFrame(player, 0);
    seekFrame(player, w);
    ASSERT_EQ(player.frame, w);
    EXPECT_EQ(bitsOf(fixedgl::readCarried()), carried[w]);
    EXPECT_TRUE(drawNext(player) == pictures[w]);
  }

  // Checkpoints taken while frames run hidden read the hidden record: a
  // seek back from them lands on the same state and picture.
  player.keepsCheckpoints = true;
  seekFrame(player, 0);
  seekFrame(player, wanted.back());
  ASSERT_GT(player.checkpoints.size(), 15u);
  for (auto w = wanted.rbegin(); w != wanted.rend(); ++w) {
    SCOPED_TRACE(*w);
    seekFrame(player, *w);
    EXPECT_EQ(bitsOf(fixedgl::readCarried()), carried[*w]);
    EXPECT_TRUE(drawNext(player) == pictures[*w]);
  }
  EXPECT_EQ(fixedgl::layerFaults(), 0);
}

TEST_F(Player, HiddenFramesMakeNoGlCallSoASeekAsksAsMuchOfGlWhateverItsLength) {
  // The magnets' segment at 120 s and 130 s: the same frame's work, ten
  // seconds more of hidden frames before it. Both seeks start at frame 0.
  player.checkpoints.resize(1);
  player.keepsCheckpoints = false;
  countedGl = fixedgl::active;
  fixedgl::active = countingCalls;
  std::vector<long> calls;
  long oneFrame = 0;
  for (int64_t ms : {120000, 130000}) {
    seekFrame(player, 0);
    counted = {};
    seekFrame(player, frameAtOrAfter(ms, Fps));
    calls.push_back(counted.made);
    EXPECT_EQ(counted.whileHidden, 0);
    counted = {};
    ASSERT_TRUE(playFrame(player));
    oneFrame = counted.made;
  }
  fixedgl::active = countedGl;
  // The state read in and given back, and the frames drawn in full: the
  // calls of the frames before the wanted one, however many ran hidden. The
  // two may differ by the switches given back, which depend on where GL
  // stood when the hidden frames began.
  EXPECT_LE(std::labs(calls[1] - calls[0]), 16);
  EXPECT_GT(calls[0], WarmUpFrames * oneFrame);
  EXPECT_LT(calls[0], (WarmUpFrames + 1) * oneFrame);
  EXPECT_EQ(fixedgl::layerFaults(), 0);
}

TEST_F(Player, APartLeftEarlyTakesNoCheckpointsAndASeekDrawsThePlainRunsFrame) {
  // The plain run's frame at 9 s, in segment 1 (which runs to 26 s).
  const int64_t wanted = frameAtOrAfter(9000, Fps);
  std::vector<uint8_t> plain;
  while (player.frame <= wanted) plain = drawNext(player);
  ASSERT_EQ(player.position.segment, 1);

  // Left at 5 s, as Escape leaves it: segment 2 from there, on past where
  // a checkpoint would be due (10 s), and none is taken.
  seekFrame(player, frameAtOrAfter(5000, Fps));
  leavePart(player);
  drawNext(player);
  EXPECT_EQ(player.position.segment, 2);
  const size_t kept = player.checkpoints.size();
  while (player.frame <= frameAtOrAfter(12000, Fps)) drawNext(player);
  EXPECT_EQ(player.checkpoints.size(), kept);

  // Back before the left part's frames, and forward from there as a seek
  // from the frame it is at would go: both are the plain run's.
  seekFrame(player, frameAtOrAfter(7000, Fps));
  drawNext(player);
  EXPECT_EQ(player.position.segment, 1);
  EXPECT_FALSE(player.offPlan);
  leavePart(player);
  drawNext(player);
  seekFrame(player, wanted);
  EXPECT_EQ(player.position.segment, 1);
  EXPECT_TRUE(drawNext(player) == plain);
}
