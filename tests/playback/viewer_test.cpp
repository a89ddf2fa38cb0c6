// The viewer with the generated content and recorded audio: a seek shows its
// frame with the music placed there, pausing holds both; the frames due
// follow the music where it moves and the wall clock where it does not,
// music far off is placed again; the next part is Escape's, the eighth's
// end ends the show.
// Needs: gl windows
#include "display/window.h"
#include "driver/entry.h"
#include "driver/runner.h"
#include "playback/viewer.h"
#include "demo_in_content.h"

#include "platform/doubles/doubles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace driver;
using namespace playback;
namespace fs = std::filesystem;

namespace {

constexpr int Fps = 10;  // a tenth of the frames of the show at 60, the same rules

class Viewing : public DemoInContent {
 protected:
  void SetUp() override {
    DemoInContent::SetUp();
    if (!HasFatalFailure()) viewer = startViewer(timer, Fps);
  }
  // The last call named `name` the audio library was given; null for none.
  const platform::doubles::AudioCall* last(const std::string& name) {
    const platform::doubles::AudioCall* found = nullptr;
    for (const platform::doubles::AudioCall& c : audio.calls())
      if (c.name == name) found = &c;
    return found;
  }
  StepTimer timer{Fps};
  Viewer viewer;
};

}  // namespace

TEST_F(Viewing, ASeekShowsItsFrameWithTheMusicThereAndPausingHoldsBoth) {
  EXPECT_TRUE(audio.paused);  // held until the first frame is on screen
  ASSERT_TRUE(stepViewer(viewer, 0.0));
  EXPECT_EQ(viewer.shown, 0);
  EXPECT_FALSE(audio.paused);
  ASSERT_NE(last("channelSetPosition"), nullptr);
  EXPECT_EQ(last("channelSetPosition")->seconds, 0.0);

  pauseViewer(viewer, true, 10.0);
  EXPECT_TRUE(audio.paused);
  for (const int64_t ms : {40000, 12345, 150000}) {
    SCOPED_TRACE(ms);
    seekViewer(viewer, ms);
    ASSERT_TRUE(stepViewer(viewer, 20.0));
    EXPECT_EQ(viewer.shown, frameAtOrAfter(ms, Fps));
    EXPECT_EQ(last("channelSetPosition")->seconds, double(frameMs(viewer.shown, Fps)) / 1000.0);
    EXPECT_TRUE(audio.paused);
    EXPECT_TRUE(viewer.paused);
  }
  // Paused, nothing is drawn however long it is.
  const int64_t held = viewer.shown;
  EXPECT_FALSE(stepViewer(viewer, 60000.0));
  EXPECT_EQ(viewer.shown, held);
  // A seek past the end lands on the last frame.
  seekViewer(viewer, 10000000);
  ASSERT_TRUE(stepViewer(viewer, 60010.0));
  EXPECT_EQ(viewer.shown, viewer.partStarts[SegmentCount] - 1);
}

TEST_F(Viewing, TheFramesDueFollowTheMusicWhereItMovesAndTheWallClockWhereItDoesNot) {
  ASSERT_TRUE(stepViewer(viewer, 1000.0));
  // The music does not move: the picture holds for it a while, then goes
  // by the wall clock from the frame on screen.
  EXPECT_FALSE(stepViewer(viewer, 1000.0 + MusicWaitMs / 2));
  EXPECT_FALSE(stepViewer(viewer, 1000.0 + MusicWaitMs));
  ASSERT_TRUE(stepViewer(viewer, 1000.0 + MusicWaitMs + 2000.0));
  EXPECT_EQ(viewer.shown, frameAtOrAfter(2000, Fps));
  // It moves, ahead of the wall clock: its time is the picture's.
  audio.position = 2.15;
  ASSERT_TRUE(stepViewer(viewer, 1000.0 + MusicWaitMs + 2010.0));
  EXPECT_EQ(viewer.shown, frameAtOrAfter(2100, Fps));
  // It stands (a stalled output): the wall clock goes on.
  ASSERT_TRUE(stepViewer(viewer, 1000.0 + MusicWaitMs + 2310.0));
  EXPECT_EQ(viewer.shown, frameAtOrAfter(2400, Fps));
  EXPECT_EQ(viewer.musicPlacings, 0);
  // It moves far off the picture: placed again at it, the picture waiting.
  audio.position = 2.4 + MusicDriftMs / 1000.0 + 1.0;
  EXPECT_FALSE(stepViewer(viewer, 1000.0 + MusicWaitMs + 2320.0));
  EXPECT_EQ(viewer.musicPlacings, 1);
  EXPECT_EQ(last("channelSetPosition")->seconds, double(frameMs(viewer.shown, Fps)) / 1000.0);
}

TEST_F(Viewing, TheNextPartIsEscapesPausedOrNotAndAfterTheEighthTheShowEnds) {
  ASSERT_TRUE(stepViewer(viewer, 0.0));
  pauseViewer(viewer, true, 0.0);
  for (int k = 2; k <= SegmentCount; ++k) {
    SCOPED_TRACE(k);
    const int64_t before = viewer.shown;
    nextPart(viewer);
    ASSERT_TRUE(stepViewer(viewer, 0.0));
    EXPECT_EQ(viewer.player.position.segment, k);
    EXPECT_EQ(viewer.shown, before + 1);  // at the moment reached, not the part's planned start
    EXPECT_FALSE(stepViewer(viewer, 0.0));
  }
  nextPart(viewer);
  EXPECT_FALSE(stepViewer(viewer, 0.0));
  EXPECT_TRUE(viewer.ended);
}
