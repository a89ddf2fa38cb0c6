// The music stream on signals of known shape: Ogg Vorbis files written here
// with libsndfile (sines of known peaks, mono and stereo, two frequencies),
// so levels, lengths and the mono spread can be held to what went in.
// Linux only: the Windows build has no libsndfile; its tests use the
// content's music.
// Needs: sndfile
#include "audio/audio_mix.h"
#include "audio/music_stream.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

using namespace platform;
namespace fs = std::filesystem;

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double ToneHz = 441.0;

// Writes `seconds` of a sine with the given peak (full scale 1) on each
// channel as Ogg Vorbis; false when libsndfile refuses.
bool writeSineOgg(const fs::path& path, int frequency, const std::vector<double>& peaks, int seconds) {
  SF_INFO info{};
  info.samplerate = frequency;
  info.channels = int(peaks.size());
  info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  SNDFILE* file = sf_open(path.string().c_str(), SFM_WRITE, &info);
  if (!file) return false;
  const size_t frames = size_t(frequency) * size_t(seconds);
  std::vector<float> samples(frames * peaks.size());
  for (size_t f = 0; f < frames; ++f)
    for (size_t c = 0; c < peaks.size(); ++c)
      samples[f * peaks.size() + c] = float(peaks[c] * std::sin(2.0 * Pi * ToneHz * double(f) / frequency));
  const bool written = sf_writef_float(file, samples.data(), sf_count_t(frames)) == sf_count_t(frames);
  return sf_close(file) == 0 && written;
}

fs::path scratch(const std::string& test) {
  const fs::path folder = fs::temp_directory_path() / ("talv_music_signal_" + test);
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

}  // namespace

TEST(MusicSignal, LevelsLengthAndSidesFollowTheSignalWritten) {
  const fs::path folder = scratch("sines");
  struct Case {
    const char* name;
    int frequency;
    std::vector<double> peaks;  // per channel in the file
    uint32_t left, right;       // expected block peaks, 0 .. 32768
  };
  const Case cases[] = {
      {"stereo.ogg", 44100, {0.5, 0.25}, 16384, 8192},
      {"mono.ogg", 44100, {0.75}, 24576, 24576},  // heard on both sides
      {"low_rate.ogg", 22050, {0.25, 0.5}, 8192, 16384},
  };
  for (const Case& c : cases) {
    const fs::path path = folder / c.name;
    ASSERT_TRUE(writeSineOgg(path, c.frequency, c.peaks, 2)) << c.name;
    MusicStream stream;
    std::string error;
    ASSERT_TRUE(openMusicStream(stream, path.string().c_str(), 0, 0, &error)) << error;
    EXPECT_EQ(stream.frequency, uint32_t(c.frequency)) << c.name;
    EXPECT_EQ(stream.fileChannels, int(c.peaks.size())) << c.name;
    EXPECT_EQ(stream.lengthFrames, 2u * uint32_t(c.frequency)) << c.name;
    EXPECT_DOUBLE_EQ(musicStreamSeconds(stream), 2.0) << c.name;

    // Every whole block inside the tone (the first and last ones hold the
    // encoder's edges) peaks at what was written, give or take the codec's
    // loss, whatever the volume does to the samples.
    PlayQueue queue;
    resetPlayQueue(queue, 0);
    std::vector<int16_t> samples(MusicBlockFrames * MusicChannels);
    int blocks = 0;
    while (queueMusicBlock(queue, stream, samples.data(), MusicBlockFrames, blocks % 2 ? 0 : 100) ==
           MusicBlockFrames)
      ++blocks;
    ASSERT_GE(queue.blocks.size(), 10u);
    for (size_t b = 1; b + 2 < queue.blocks.size(); ++b) {
      const uint32_t level = queue.blocks[b].level;
      EXPECT_NEAR(double(level & 0xFFFF), double(c.left), 0.02 * c.left) << c.name << " block " << b;
      EXPECT_NEAR(double(level >> 16), double(c.right), 0.02 * c.right) << c.name << " block " << b;
    }
    EXPECT_EQ(queue.queuedFrames, stream.lengthFrames);
    EXPECT_TRUE(stream.ended);
  }
  fs::remove_all(folder);
}

TEST(MusicSignal, MoreThanTwoChannelsAreRefusedWithTheirCount) {
  const fs::path folder = scratch("surround");
  ASSERT_TRUE(writeSineOgg(folder / "three.ogg", 44100, {0.5, 0.5, 0.5}, 1));
  MusicStream stream;
  std::string error;
  EXPECT_FALSE(openMusicStream(stream, (folder / "three.ogg").string().c_str(), 0, 0, &error));
  EXPECT_NE(error.find("has 3 channels"), std::string::npos) << error;
  EXPECT_FALSE(stream.decoder);
  fs::remove_all(folder);
}
