// SDL's audio device as the sound output, the block measurement behind the
// channel level and volume, and the recorder. Linux only (the library over
// either system's output is audio_library_test.cpp).
// Needs: sdl
#include "audio/audio.h"
#include "audio/audio_mix.h"
#include "platform/doubles/doubles.h"
#include "audio/music_stream.h"
#include "platform/platform.h"
#include "platform/port.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

using namespace platform;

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

// SDL's audio device as the library's output, in a real SDL audio context:
// the suite's dummy driver (which plays in real time) or, under
// scripts/with-null-sound.sh with SDL_AUDIODRIVER=pulseaudio, a sound server.
TEST(SdlAudioDevice, TakesBlocksCountsWhatPlayedAndHoldsWhilePaused) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) GTEST_SKIP() << "SDL has no audio driver here";
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  const AudioDevice& device = systemAudioDevice();
  ASSERT_TRUE(device.playsOnItsOwn);
  ASSERT_TRUE(device.open(44100));
  EXPECT_FALSE(device.open(44100));  // one output at a time
  EXPECT_EQ(device.room(), DeviceBlocks);
  EXPECT_EQ(device.played(), 0u);

  const std::vector<int16_t> block(MusicBlockFrames * MusicChannels, 1000);
  for (int b = 0; b < 4; ++b) ASSERT_TRUE(device.write(block.data(), MusicBlockFrames));
  // SDL may have taken a buffer's worth already; never more room than that.
  EXPECT_LE(device.room(), DeviceBlocks - 3);
  const uint64_t given = 4 * MusicBlockFrames;
  // It plays: half of it soon, never more than it was given. (A sound server
  // may take its time to start a stream: the suite's null sink up to 2 s.)
  uint64_t played = 0;
  for (int i = 0; i < 400 && played < given / 2; ++i) {
    SDL_Delay(10);
    played = device.played();
  }
  EXPECT_GE(played, given / 2);
  EXPECT_LE(played, given);

  // Held, the count stands (after the buffer SDL is mixing).
  device.pause(true);
  SDL_Delay(100);
  const uint64_t held = device.played();
  SDL_Delay(200);
  EXPECT_EQ(device.played(), held);
  // A flush drops what it holds and counts from 0, still held.
  device.flush();
  EXPECT_EQ(device.played(), 0u);
  EXPECT_EQ(device.room(), DeviceBlocks);
  ASSERT_TRUE(device.write(block.data(), MusicBlockFrames / 2));
  SDL_Delay(100);
  EXPECT_EQ(device.played(), 0u);
  // Let go, it plays the half block out and stops counting there.
  device.pause(false);
  for (int i = 0; i < 400 && device.played() < MusicBlockFrames / 2; ++i) SDL_Delay(10);
  EXPECT_EQ(device.played(), MusicBlockFrames / 2);
  SDL_Delay(100);
  EXPECT_EQ(device.played(), MusicBlockFrames / 2);
  device.close();
  // It opens again after a close.
  ASSERT_TRUE(device.open(22050));
  device.close();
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
  EXPECT_EQ(audioGetVersion(), AudioInterfaceVersion);  // the library again
}
