// The audio library over SDL2_mixer (on SDL's dummy output), the block
// measurement behind the channel level and volume, and the recorder.
#include "wav_files.h"
#include "platform/audio_mix.h"
#include "platform/doubles/doubles.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace platform;

namespace {

std::string tempPath(const char* name) {
  return (std::filesystem::temp_directory_path() /
          (std::string("talv_audio_") + std::to_string(::getpid()) + "_" + name))
      .string();
}

}  // namespace

TEST(AudioMix, LevelIsThePeakPerChannelBeforeTheVolume) {
  struct Case {
    std::vector<int16_t> samples;
    int channels;
    int volume;
    uint32_t level;
    std::vector<int16_t> scaled;
  };
  const Case cases[] = {
      {{100, -200, -300, 50}, 2, 100, 300u | 200u << 16, {100, -200, -300, 50}},
      {{-32768, 32767}, 2, 50, 32768u | 32767u << 16, {-16384, 16383}},
      {{1000, -999, 7}, 1, 0, 1000u | 1000u << 16, {0, 0, 0}},  // mono: both words
      {{10, 20, 30, -40, 50, 60}, 3, 57, 40u | 50u << 16, {5, 11, 17, -22, 28, 34}},
  };
  for (const Case& c : cases) {
    std::vector<int16_t> block = c.samples;
    EXPECT_EQ(measureAndScale(block.data(), block.size() / size_t(c.channels), c.channels, c.volume),
              c.level);
    EXPECT_EQ(block, c.scaled);
  }
}

TEST(SdlMixerAudio, StreamsAFileByItsContentAndReportsItsLevel) {
  ASSERT_EQ(setenv("SDL_AUDIODRIVER", "dummy", 0), 0);
  const AudioBackend& mixer = systemAudio();
  const std::string music = tempPath("matrix2.voc");  // a WAV under another name
  const std::string noise = tempPath("noise.voc");
  testwav::writeSquareWav(music, 16000, 8000, 3);
  std::ofstream(noise, std::ios::binary) << std::string(4096, 'x');

  EXPECT_EQ(mixer.getVersion(), AudioInterfaceVersion);
  EXPECT_FALSE(mixer.setVolume(50));  // nothing open yet
  ASSERT_TRUE(mixer.init(-1, 44100, 0, nullptr));
  EXPECT_FALSE(mixer.init(-1, 44100, 0, nullptr));  // once only
  EXPECT_TRUE(mixer.start());
  EXPECT_EQ(mixer.streamCreateFile(noise.c_str(), 0, 0, 0), 0u);
  EXPECT_EQ(mixer.streamCreateFile((music + ".missing").c_str(), 0, 0, 0), 0u);
  EXPECT_FALSE(mixer.streamPlay(0, false, 0));
  const uint32_t stream = mixer.streamCreateFile(music.c_str(), 0, 0, 0);
  ASSERT_NE(stream, 0u);
  EXPECT_EQ(mixer.channelGetLevel(stream), 0u);  // not playing yet
  ASSERT_TRUE(mixer.streamPlay(stream, false, 0));

  // The dummy output mixes in real time; wait for blocks of the music.
  uint32_t level = 0;
  for (int i = 0; i < 200 && level == 0; ++i) {
    SDL_Delay(10);
    level = mixer.channelGetLevel(stream);
  }
  EXPECT_EQ(level & 0xFFFF, 16000u);
  EXPECT_EQ(level >> 16, 8000u);
  // The output volume does not change the stream's level.
  EXPECT_TRUE(mixer.setVolume(0));
  EXPECT_FALSE(mixer.setVolume(101));
  EXPECT_FALSE(mixer.setVolume(-1));
  SDL_Delay(150);
  EXPECT_EQ(mixer.channelGetLevel(stream) & 0xFFFF, 16000u);

  EXPECT_TRUE(mixer.streamFree(stream));
  EXPECT_FALSE(mixer.streamFree(stream));
  EXPECT_EQ(mixer.channelGetLevel(stream), 0u);
  mixer.free();
  EXPECT_FALSE(mixer.start());
  std::filesystem::remove(music);
  std::filesystem::remove(noise);
}

TEST(SdlMixerAudio, SeeksHoldsAndResumesThePlayingStream) {
  ASSERT_EQ(setenv("SDL_AUDIODRIVER", "dummy", 0), 0);
  const AudioBackend& mixer = systemAudio();
  const std::string music = tempPath("seek.voc");
  testwav::writeSquareWav(music, 16000, 8000, 2);
  ASSERT_TRUE(mixer.init(-1, 44100, 0, nullptr));
  const uint32_t stream = mixer.streamCreateFile(music.c_str(), 0, 0, 0);
  ASSERT_NE(stream, 0u);
  // Nothing to move or hold before it plays.
  EXPECT_FALSE(mixer.channelSetPosition(stream, 1.0));
  EXPECT_LT(mixer.channelGetPosition(stream), 0.0);
  EXPECT_FALSE(mixer.channelPause(stream, true));
  ASSERT_TRUE(mixer.streamPlay(stream, false, 0));
  EXPECT_FALSE(mixer.channelSetPosition(stream, -1.0));
  EXPECT_FALSE(mixer.channelPause(stream + 1, true));

  // Whole seconds: this SDL2_mixer moves WAV streams to the second at or
  // before the one asked for (Ogg Vorbis, the content's music, exactly).
  ASSERT_TRUE(mixer.channelPause(stream, true));
  ASSERT_TRUE(mixer.channelSetPosition(stream, 1.0));
  const double held = mixer.channelGetPosition(stream);
  EXPECT_NEAR(held, 1.0, 0.01);
  SDL_Delay(200);  // the output goes on mixing: none of it from the held stream
  EXPECT_EQ(mixer.channelGetPosition(stream), held);

  ASSERT_TRUE(mixer.channelPause(stream, false));
  double at = held;
  for (int i = 0; i < 200 && at <= held; ++i) {
    SDL_Delay(10);
    at = mixer.channelGetPosition(stream);
  }
  EXPECT_GT(at, held);
  // Played to its end (a second was left), a seek plays it again from there.
  for (int i = 0; i < 300 && mixer.channelGetPosition(stream) >= 0.0; ++i) SDL_Delay(10);
  EXPECT_LT(mixer.channelGetPosition(stream), 0.0);
  ASSERT_TRUE(mixer.channelSetPosition(stream, 1.0));
  EXPECT_NEAR(mixer.channelGetPosition(stream), 1.0, 0.1);

  EXPECT_TRUE(mixer.streamFree(stream));
  EXPECT_FALSE(mixer.channelPause(stream, false));
  mixer.free();
  std::filesystem::remove(music);
}

TEST(AudioRecorder, ReplacesTheBackendAndRecordsCalls) {
  {
    doubles::AudioRecorder recorder;
    recorder.version = 0x10000;
    recorder.level = 0x00400020;
    EXPECT_EQ(audioGetVersion(), 0x10000u);
    EXPECT_TRUE(audioInit(-1, 44100, 0, nullptr));
    EXPECT_EQ(audioStreamCreateFile("data/matrix2.voc", 0, 0, 0), 1u);
    EXPECT_EQ(audioChannelGetLevel(1), 0x00400020u);
    EXPECT_TRUE(audioSetVolume(57));
    recorder.position = 4.5;
    EXPECT_EQ(audioChannelGetPosition(1), 4.5);
    EXPECT_TRUE(audioChannelSetPosition(1, 12.25));
    EXPECT_EQ(recorder.position, 12.25);
    EXPECT_TRUE(audioChannelPause(1, true));
    EXPECT_TRUE(recorder.paused);
    audioFree();
    EXPECT_EQ(recorder.names(),
              (std::vector<std::string>{"getVersion", "init", "streamCreateFile", "setVolume",
                                        "channelSetPosition", "channelPause", "free"}));
    EXPECT_EQ(recorder.calls()[4].seconds, 12.25);
    EXPECT_EQ(recorder.calls()[5].value, 1);
    EXPECT_EQ(recorder.positionQueries(), 1);
    EXPECT_EQ(recorder.calls()[2].path, "data/matrix2.voc");
    EXPECT_EQ(recorder.volumes(), std::vector<int>{57});
    EXPECT_EQ(recorder.levelQueries(), 1);
  }
  EXPECT_EQ(audioGetVersion(), AudioInterfaceVersion);  // the mixer again
}
