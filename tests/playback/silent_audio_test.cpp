// The tools' music on the one silent output under the demo clock's start:
// with the music file needed it refuses a missing file as the live program
// does; without, a file that does not play is stood in for by nothing, and
// one that plays is played, unheard; either way it hands the audio library
// back when it goes.
#include "audio/audio.h"
#include "driver/clock.h"
#include "playback/silent_audio.h"
#include "playback/step_timer.h"

#include "platform/doubles/doubles.h"
#include "platform/wav_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// A folder with a data/ but no music file; works in it while alive.
struct FolderWithoutMusic {
  fs::path previous = fs::current_path();
  fs::path folder = fs::temp_directory_path() / ("talv_silent_" + std::to_string(::getpid()));
  FolderWithoutMusic() {
    fs::create_directories(folder / "data");
    fs::current_path(folder);
  }
  ~FolderWithoutMusic() {
    fs::current_path(previous);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
};

}  // namespace

TEST(SilentAudio, AMissingMusicFileEndsTheStartOnlyWhenTheFileIsNeeded) {
  FolderWithoutMusic here;
  platform::doubles::AudioRecorder underneath;  // what must come back afterwards
  platform::doubles::BoxRecorder boxes;
  platform::doubles::ProcessEndTrap trap;
  playback::StepTimer timer(10);
  {
    playback::SilentAudio audio(&timer, true);
    display::FailureLog shown;
    const display::Failure failure = driver::startMusic(shown);
    EXPECT_EQ(failure.kind, display::FailureKind::MusicUnplayable);
    EXPECT_TRUE(failure.endsShow);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Can't play stream");
    EXPECT_EQ(boxes.boxes()[0].caption, "BASS ERROR");
    EXPECT_TRUE(audio.musicPath().empty());
  }
  {
    playback::SilentAudio audio(nullptr, false);
    display::FailureLog shown;
    ASSERT_FALSE(driver::startMusic(shown));
    EXPECT_NE(driver::musicStream, 0u);
    EXPECT_EQ(audio.musicPath(), (here.folder / "data" / "matrix2.voc").string());
    EXPECT_FALSE(driver::stepMusicFade(0));  // full volume at the fade's start
    EXPECT_TRUE(platform::audioSetVolume(0));
    EXPECT_FALSE(platform::audioSetVolume(101));  // refused as the live backend refuses it
    ASSERT_EQ(audio.volumes().size(), 2u);
    EXPECT_EQ(audio.volumes()[0].volume, 100);
    EXPECT_EQ(audio.volumes()[0].atMs, 0);  // no timer: no time
    EXPECT_EQ(audio.volumes()[1].volume, 0);
    EXPECT_LT(platform::audioChannelGetPosition(driver::musicStream), 0.0);  // nothing plays
    driver::stopMusic();
    driver::musicStream = 0;
  }
  testwav::writeSquareWav((here.folder / "data" / "matrix2.voc").string(), 3000, 2000, 2);
  {
    // Preview without a sound output: the music plays on the silent output by the steady clock.
    playback::SilentAudio audio(nullptr, false);
    display::FailureLog shown;
    ASSERT_FALSE(driver::startMusic(shown));
    EXPECT_GE(platform::audioChannelGetPosition(driver::musicStream), 0.0);
    EXPECT_EQ(platform::audioChannelGetLevel(driver::musicStream), 0u);  // nothing heard, nothing measured
    driver::stopMusic();
    driver::musicStream = 0;
  }
  EXPECT_EQ(boxes.boxes().size(), 1u);
  // Gone: the calls reach the backend it replaced.
  underneath.calls().clear();
  platform::audioSetVolume(50);
  ASSERT_EQ(underneath.names(), std::vector<std::string>{"setVolume"});
}
