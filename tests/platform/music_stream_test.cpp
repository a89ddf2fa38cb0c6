// The music stream behind the Windows audio backend, on its own: the
// content's Ogg Vorbis music decoded in blocks, ranges of a file, seeks,
// damaged and missing files, and the record that turns an output's played
// count into position and level. Built and run on both systems.
// The music is the generated content's (data/matrix2.voc beside this
// build's programs, TALV_BIN_DIR).
#include "wav_files.h"
#include "support/fixture_writers.h"
#include "audio/audio_mix.h"
#include "audio/music_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace platform;
namespace fs = std::filesystem;

namespace {

constexpr uint32_t ContentFrequency = 44100;

std::string contentMusic() {
  const char* bin = std::getenv("TALV_BIN_DIR");
  return bin ? (fs::path(bin) / "data" / "matrix2.voc").string() : std::string();
}

// A fresh folder for one test's files.
fs::path scratch(const std::string& test) {
  const fs::path folder = fs::temp_directory_path() / ("talv_music_stream_" + test);
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// bytes with the one at `at` xor-ed with `mask`.
std::string flipped(std::string bytes, size_t at, unsigned char mask) {
  if (at < bytes.size()) bytes[at] = char((unsigned char)bytes[at] ^ mask);
  return bytes;
}

void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// `frames` stereo frames from the stream's current place, in one read.
std::vector<int16_t> readFrames(MusicStream& stream, size_t frames) {
  std::vector<int16_t> samples(frames * MusicChannels);
  samples.resize(readMusicFrames(stream, samples.data(), frames) * MusicChannels);
  return samples;
}

class MusicStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    music = contentMusic();
    ASSERT_TRUE(!music.empty() && fs::exists(music)) << "no generated content: " << music;
  }
  std::string music;
};

}  // namespace

TEST_F(MusicStreamTest, DecodesTheContentMusicTheSameInBlocksAsInOneRead) {
  MusicStream whole, blocks;
  std::string error;
  ASSERT_TRUE(openMusicStream(whole, music.c_str(), 0, 0, &error)) << error;
  ASSERT_TRUE(openMusicStream(blocks, music.c_str(), 0, 0));
  EXPECT_EQ(whole.frequency, ContentFrequency);
  EXPECT_EQ(whole.fileChannels, 2);
  // The show runs 211.1 s; its music is at least that long.
  EXPECT_GT(musicStreamSeconds(whole), 211.1);
  EXPECT_EQ(musicStreamSeconds(whole), double(whole.lengthFrames) / ContentFrequency);

  const size_t total = 5 * ContentFrequency;
  const std::vector<int16_t> reference = readFrames(whole, total);
  ASSERT_EQ(reference.size(), total * MusicChannels);
  std::vector<int16_t> pieced;
  for (size_t size : {1u, 2048u, 777u, 44100u}) {
    const std::vector<int16_t> piece = readFrames(blocks, size);
    EXPECT_EQ(piece.size(), size * MusicChannels);
    pieced.insert(pieced.end(), piece.begin(), piece.end());
  }
  while (pieced.size() < reference.size()) {
    const std::vector<int16_t> piece = readFrames(blocks, 4096);
    pieced.insert(pieced.end(), piece.begin(), piece.end());
  }
  pieced.resize(reference.size());
  EXPECT_EQ(pieced, reference);
  EXPECT_EQ(whole.nextFrame, total);
  // The music is not silence in its first seconds.
  std::vector<int16_t> copy = reference;
  EXPECT_GT(measureAndScale(copy.data(), total, MusicChannels, 100) & 0xFFFF, 1000u);
}

TEST_F(MusicStreamTest, ReadsTheRangeOfAFileItIsGiven) {
  const fs::path folder = scratch("range");
  const std::string ogg = testsupport::readFileBytes(music);
  const std::string head(1000, 'h'), tail(3000, 't');
  writeBytes(folder / "inside.bin", head + ogg + tail);

  MusicStream plain, inside;
  ASSERT_TRUE(openMusicStream(plain, music.c_str(), 0, 0));
  std::string error;
  ASSERT_TRUE(
      openMusicStream(inside, (folder / "inside.bin").string().c_str(), head.size(), ogg.size(), &error))
      << error;
  EXPECT_EQ(inside.bytes.size(), ogg.size());
  EXPECT_EQ(inside.lengthFrames, plain.lengthFrames);
  EXPECT_EQ(readFrames(inside, 10000), readFrames(plain, 10000));

  // Ranges that leave the file, and one that starts where no stream does.
  struct Case {
    uint64_t offset, length;
  };
  const uint64_t size = head.size() + ogg.size() + tail.size();
  for (const Case& c :
       {Case{size + 1, 0}, Case{head.size(), ogg.size() + tail.size() + 1}, Case{0, size + 1}, Case{1, 0}}) {
    MusicStream refused;
    error.clear();
    EXPECT_FALSE(
        openMusicStream(refused, (folder / "inside.bin").string().c_str(), c.offset, c.length, &error))
        << c.offset << " + " << c.length;
    EXPECT_NE(error.find("inside.bin"), std::string::npos) << error;
    EXPECT_FALSE(refused.decoder);
    EXPECT_EQ(readMusicFrames(refused, nullptr, 10), 0u);
  }
  fs::remove_all(folder);
}

TEST_F(MusicStreamTest, RefusesMissingAndForeignFilesWithAReason) {
  const fs::path folder = scratch("refused");
  const std::string ogg = testsupport::readFileBytes(music);
  struct Case {
    const char* name;
    std::string bytes;  // written unless empty and `folderInstead`
    bool folderInstead;
    const char* reason;
  };
  const Case cases[] = {
      {"missing.voc", "", false, "cannot open"},
      {"empty.voc", "", false, "not an Ogg Vorbis"},
      {"noise.voc", std::string(4096, 'x'), false, "not an Ogg Vorbis"},
      {"wave.voc", "RIFF" + std::string(4, '\x10') + "WAVEfmt " + std::string(2048, '\0'), false,
       "WAV file this player does not read"},
      {"headers_cut.voc", ogg.substr(0, 100), false, "not an Ogg Vorbis"},
      // A codebook damaged: refused half way through the setup, after the
      // decoder has allocated (and once leaked) its tables.
      {"setup_damaged.voc", flipped(ogg, 2000, 0xFF), false, "not an Ogg Vorbis"},
      {"a_folder.voc", "", true, "cannot open"},
      {"huge.voc", ogg.substr(0, 4096), false, "larger than a music file may be (268435456 bytes)"},
  };
  for (const Case& c : cases) {
    const fs::path path = folder / c.name;
    if (c.folderInstead)
      fs::create_directory(path);
    else if (std::string(c.name) != "missing.voc")
      writeBytes(path, c.bytes);
    // Over the size limit, sparse: refused by its size, before any of it is read.
    if (std::string(c.name) == "huge.voc") fs::resize_file(path, MaxMusicFileBytes + 1);
    MusicStream stream;
    std::string error;
    EXPECT_FALSE(openMusicStream(stream, path.string().c_str(), 0, 0, &error)) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    EXPECT_NE(error.find(c.name), std::string::npos) << c.name << ": " << error;
    EXPECT_FALSE(seekMusicStream(stream, 0.0));
    EXPECT_LT(musicStreamSeconds(stream), 0.0);
  }
  MusicStream none;
  std::string error;
  EXPECT_FALSE(openMusicStream(none, nullptr, 0, 0, &error));
  EXPECT_FALSE(error.empty());
  fs::remove_all(folder);
}

TEST(MusicSample, DecodedValuesAreRoundedAndHeldToSixteenBits) {
  struct Case {
    float value;
    int16_t sample;
  };
  const Case cases[] = {
      {0.0f, 0},          {0.5f, 16384},     {-0.5f, -16384},          {1.0f, 32767},
      {-1.0f, -32768},    {1e-5f, 0},        {3.0f / 32768, 3},        {-2.5f / 32768, -2},
      {1e30f, 32767},     {-1e30f, -32768},  {HUGE_VALF, 32767},       {-HUGE_VALF, -32768},
      {std::nanf(""), 0}, {65537.0f, 32767}, {-2147483648.0f, -32768},
  };
  for (const Case& c : cases) EXPECT_EQ(toMusicSample(c.value), c.sample) << c.value;
}

TEST_F(MusicStreamTest, DamageInsideTheStreamEndsItWithoutHarm) {
  const fs::path folder = scratch("damage");
  const std::string ogg = testsupport::readFileBytes(music);
  std::string scrambled = ogg;
  for (size_t i = 20000; i < scrambled.size(); i += 997) scrambled[i] = char(scrambled[i] ^ 0x5A);
  struct Case {
    const char* name;
    std::string bytes;
    bool fullScale;  // the damage is known to decode to values beyond full scale
  };
  const Case cases[] = {
      {"cut.voc", ogg.substr(0, 60000), false},  // the headers and a little music
      {"scrambled.voc", scrambled, false},
      // One byte of a packet some 9 s in (in the music as generated now):
      // it decodes to values far beyond full scale, which once overflowed
      // an int in the decoder's own 16-bit conversion.
      {"loud_packet.voc", flipped(ogg, 184797, 0x85), true},
  };
  for (const Case& c : cases) {
    const fs::path path = folder / c.name;
    writeBytes(path, c.bytes);
    MusicStream stream;
    // The headers are intact in all: the damage is met while playing.
    ASSERT_TRUE(openMusicStream(stream, path.string().c_str(), 0, 0)) << c.name;
    // Reads end (early or not) and seeks answer, whatever the bytes hold.
    std::vector<int16_t> block(4096 * MusicChannels);
    size_t frames = 0, got = 0;
    uint32_t loudest = 0;
    do {
      got = readMusicFrames(stream, block.data(), 4096);
      frames += got;
      loudest = std::max(loudest, measureAndScale(block.data(), got, MusicChannels, 100) & 0xFFFF);
    } while (got != 0 && frames < 30 * ContentFrequency);
    EXPECT_TRUE(stream.ended || frames >= 30 * ContentFrequency) << c.name;
    if (c.fullScale) {
      EXPECT_GE(loudest, 32767u) << c.name;
    }
    seekMusicStream(stream, 1.0);
    seekMusicStream(stream, 150.0);
    readMusicFrames(stream, block.data(), 4096);
  }
  // The cut file's music is shorter than the whole, and reading it stops.
  MusicStream cut;
  ASSERT_TRUE(openMusicStream(cut, (folder / "cut.voc").string().c_str(), 0, 0));
  std::vector<int16_t> block(4096 * MusicChannels);
  size_t frames = 0;
  for (size_t got = 1; got != 0;) frames += got = readMusicFrames(cut, block.data(), 4096);
  EXPECT_GT(frames, 0u);
  EXPECT_LT(frames, 20 * ContentFrequency);
  EXPECT_TRUE(cut.ended);
  fs::remove_all(folder);
}

TEST_F(MusicStreamTest, SeeksToTheFrameOfATime) {
  MusicStream sequential, seeking;
  ASSERT_TRUE(openMusicStream(sequential, music.c_str(), 0, 0));
  ASSERT_TRUE(openMusicStream(seeking, music.c_str(), 0, 0));
  const std::vector<int16_t> reference = readFrames(sequential, 4 * ContentFrequency);

  struct Case {
    double seconds;
    size_t frame;
  };
  for (const Case& c : {Case{2.5, 110250}, Case{0.0, 0}, Case{1.00001, 44100}, Case{3.9, 171990}}) {
    ASSERT_TRUE(seekMusicStream(seeking, c.seconds)) << c.seconds;
    EXPECT_EQ(seeking.nextFrame, c.frame);
    const std::vector<int16_t> heard = readFrames(seeking, 1000);
    ASSERT_EQ(heard.size(), 2000u);
    EXPECT_TRUE(std::equal(heard.begin(), heard.end(), reference.begin() + ptrdiff_t(c.frame * 2)))
        << c.seconds;
  }
  // Times that are not in the stream move nothing.
  const double length = musicStreamSeconds(seeking);
  const uint64_t at = seeking.nextFrame;
  for (double bad : {-0.5, length + 0.01, 1e30, std::nan(""), HUGE_VAL})
    EXPECT_FALSE(seekMusicStream(seeking, bad)) << bad;
  EXPECT_EQ(seeking.nextFrame, at);
  EXPECT_EQ(readFrames(seeking, 10), std::vector<int16_t>(reference.begin() + ptrdiff_t(at * 2),
                                                          reference.begin() + ptrdiff_t(at * 2 + 20)));

  // Near the end a read gives what is left; at the end, nothing, until a
  // seek back.
  ASSERT_TRUE(seekMusicStream(seeking, length - 0.01));
  EXPECT_EQ(readFrames(seeking, 44100).size() / 2,
            seeking.lengthFrames - uint64_t(std::floor((length - 0.01) * 44100)));
  EXPECT_TRUE(seeking.ended);
  ASSERT_TRUE(seekMusicStream(seeking, length));
  EXPECT_TRUE(readFrames(seeking, 100).empty());
  ASSERT_TRUE(seekMusicStream(seeking, 0.5));
  EXPECT_FALSE(seeking.ended);
  EXPECT_EQ(readFrames(seeking, 100).size(), 200u);
}

TEST_F(MusicStreamTest, PlayedCountGivesPositionAndTheLevelOfTheBlockHeard) {
  MusicStream stream, reference;
  ASSERT_TRUE(openMusicStream(stream, music.c_str(), 0, 0));
  ASSERT_TRUE(openMusicStream(reference, music.c_str(), 0, 0));
  constexpr size_t Block = 2048;
  ASSERT_TRUE(seekMusicStream(stream, 3.0));
  ASSERT_TRUE(seekMusicStream(reference, 3.0));
  PlayQueue queue;
  resetPlayQueue(queue, stream.nextFrame);

  // Four blocks at half volume: the level is each block's own peak before
  // the volume, the samples are scaled.
  std::vector<uint32_t> peaks;
  std::vector<int16_t> samples(Block * MusicChannels);
  for (int b = 0; b < 4; ++b) {
    std::vector<int16_t> expected = readFrames(reference, Block);
    peaks.push_back(measureAndScale(expected.data(), Block, MusicChannels, 50));
    ASSERT_EQ(queueMusicBlock(queue, stream, samples.data(), Block, 50), Block);
    EXPECT_EQ(samples, expected) << "block " << b;
  }
  EXPECT_NE(peaks[0], peaks[1]);  // distinct blocks, so a wrong pick shows
  EXPECT_NE(peaks[1], peaks[2]);
  ASSERT_EQ(queue.queuedFrames, 4 * Block);

  struct Case {
    uint64_t played;
    uint64_t frame;  // stream frame heard
    uint32_t level;
    bool allPlayed;
  };
  const uint64_t start = 3 * ContentFrequency;
  const Case cases[] = {
      {0, start, peaks[0], false},
      {Block - 1, start + Block - 1, peaks[0], false},
      {Block, start + Block, peaks[1], false},
      {3 * Block + 5, start + 3 * Block + 5, peaks[3], false},
      {4 * Block, start + 4 * Block, peaks[3], true},        // all played: the last block's
      {4 * Block + 999, start + 4 * Block, peaks[3], true},  // the output ran dry
  };
  for (const Case& c : cases) {
    EXPECT_EQ(playingFrame(queue, c.played), c.frame) << c.played;
    EXPECT_EQ(playingLevel(queue, c.played), c.level) << c.played;
    EXPECT_EQ(allPlayed(queue, c.played), c.allPlayed) << c.played;
  }
  // Played blocks are forgotten, the one heard is kept.
  forgetPlayedBlocks(queue, 2 * Block + 1);
  EXPECT_EQ(queue.blocks.size(), 2u);
  EXPECT_EQ(playingLevel(queue, 2 * Block + 1), peaks[2]);
  forgetPlayedBlocks(queue, 10 * Block);
  EXPECT_EQ(queue.blocks.size(), 1u);
  EXPECT_EQ(playingLevel(queue, 10 * Block), peaks[3]);

  // A reset (a seek) counts from the new place, with nothing heard yet.
  resetPlayQueue(queue, 5 * ContentFrequency);
  EXPECT_EQ(playingFrame(queue, 0), 5 * ContentFrequency);
  EXPECT_EQ(playingLevel(queue, 0), 0u);
  EXPECT_TRUE(allPlayed(queue, 0));
}

TEST_F(MusicStreamTest, SkippedFramesAreLeftOutOfStreamAndPosition) {
  MusicStream stream, reference;
  ASSERT_TRUE(openMusicStream(stream, music.c_str(), 0, 0));
  ASSERT_TRUE(openMusicStream(reference, music.c_str(), 0, 0));
  const std::vector<int16_t> all = readFrames(reference, 3 * ContentFrequency);
  constexpr size_t Block = 2048;
  PlayQueue queue;
  resetPlayQueue(queue, 0);
  std::vector<int16_t> samples(Block * MusicChannels);
  ASSERT_EQ(queueMusicBlock(queue, stream, samples.data(), Block, 100), Block);
  ASSERT_TRUE(skipMusicFrames(stream, 30000));
  ASSERT_EQ(stream.nextFrame, Block + 30000);
  ASSERT_EQ(queueMusicBlock(queue, stream, samples.data(), Block, 100), Block);
  EXPECT_TRUE(std::equal(samples.begin(), samples.end(), all.begin() + ptrdiff_t((Block + 30000) * 2)));
  // The output plays on without a break; the position jumps where the skip lies.
  EXPECT_EQ(playingFrame(queue, Block - 1), Block - 1);
  EXPECT_EQ(playingFrame(queue, Block), Block + 30000);
  EXPECT_EQ(playingFrame(queue, 2 * Block - 1), 2 * Block + 30000 - 1);
  EXPECT_EQ(playingFrame(queue, 5 * Block), 2 * Block + 30000);  // ran dry after the last block

  // A skip past the end ends the stream; nothing is left to read.
  EXPECT_TRUE(skipMusicFrames(stream, stream.lengthFrames));
  EXPECT_EQ(stream.nextFrame, stream.lengthFrames);
  EXPECT_TRUE(stream.ended);
  EXPECT_TRUE(readFrames(stream, 10).empty());
}

namespace {

// An output sampled every 20 ms for 20 s: it plays in step with the timer
// except while it is dry (plays nothing), and reports its count in steps of
// `stepMs` (0: to the frame). Returns the frames the pace asked to skip.
struct DrySpell {
  uint32_t fromMs;
  uint32_t lengthMs;
};
std::vector<uint64_t> skipsFor(uint32_t startUpMs, uint32_t stepMs, const std::vector<DrySpell>& spells,
                               uint32_t timerStartMs = 1000) {
  PlayPace pace;
  startPlayPace(pace, 0);
  std::vector<uint64_t> skips;
  for (uint32_t t = 0; t <= 20000; t += 20) {
    uint32_t dry = std::min(t, startUpMs);
    for (const DrySpell& spell : spells)
      if (t > spell.fromMs) dry += std::min(t - spell.fromMs, spell.lengthMs);
    uint32_t playedMs = t - dry;
    if (stepMs) playedMs -= playedMs % stepMs;
    const uint64_t played = uint64_t(playedMs) * 441 / 10;
    if (const uint64_t skip = framesBehindClock(pace, timerStartMs + t, played, ContentFrequency))
      skips.push_back(skip);
  }
  return skips;
}

}  // namespace

TEST(MusicPace, MakesUpForTheTimeTheOutputWasDryAndNothingElse) {
  struct Case {
    const char* what;
    uint32_t startUpMs, stepMs;
    std::vector<DrySpell> spells;
    uint32_t dryMs;  // the music's lag without the pace
  };
  const Case cases[] = {
      {"in step", 0, 0, {}, 0},
      {"slow to start, then in step", 300, 0, {}, 0},
      {"counting in steps of 50 ms", 40, 50, {}, 0},
      {"one short dry spell", 0, 0, {{3000, 40}}, 40},
      {"two short ones adding up", 0, 0, {{3000, 40}, {9000, 40}}, 80},
      {"one long dry spell", 0, 0, {{5000, 400}}, 400},
      {"many short ones", 100, 10, {{2000, 35}, {2500, 35}, {3000, 35}, {3500, 35}, {4000, 35}}, 175},
  };
  for (const Case& c : cases) {
    uint64_t skipped = 0;
    for (uint64_t skip : skipsFor(c.startUpMs, c.stepMs, c.spells)) {
      EXPECT_EQ(skip % MusicBlockFrames, 0u) << c.what;  // whole blocks: the grid is kept
      skipped += skip;
    }
    if (c.dryMs <= MaxPaceLagMs) {
      EXPECT_EQ(skipped, 0u) << c.what;  // within the limit: left alone
    }
    // Made up to within the limit, and never more than was lost (to within one 20 ms look).
    const double leftMs = double(c.dryMs) - double(skipped) / 44.1;
    EXPECT_GE(leftMs, -20.0) << c.what;
    EXPECT_LE(leftMs, double(MaxPaceLagMs)) << c.what;
  }
  // The timer wrapping around during the run changes nothing.
  EXPECT_EQ(skipsFor(0, 0, {{5000, 400}}, 0xFFFFFFFFu - 7000), skipsFor(0, 0, {{5000, 400}}));
}

TEST(MusicPace, APauseIsNoLag) {
  PlayPace pace;
  startPlayPace(pace, 0);
  EXPECT_EQ(framesBehindClock(pace, 0, 0, ContentFrequency), 0u);
  EXPECT_EQ(framesBehindClock(pace, 10, 441, ContentFrequency), 0u);      // moving from here
  EXPECT_EQ(framesBehindClock(pace, 1010, 44541, ContentFrequency), 0u);  // 1 s in step
  // Held for 5 s; the output's count stands still meanwhile. It goes on from where it stood.
  startPlayPace(pace, 44541);
  EXPECT_EQ(framesBehindClock(pace, 6010, 44541, ContentFrequency), 0u);
  EXPECT_EQ(framesBehindClock(pace, 6030, 45423, ContentFrequency), 0u);
  EXPECT_EQ(framesBehindClock(pace, 8030, 45423 + 88200, ContentFrequency), 0u);
  // Two seconds in step after the pause, then dry for half a second.
  EXPECT_EQ(framesBehindClock(pace, 8530, 45423 + 88200, ContentFrequency), 10 * MusicBlockFrames);
}

TEST_F(MusicStreamTest, TheEndOfTheStreamQueuesAShortBlockThenNothing) {
  MusicStream stream;
  ASSERT_TRUE(openMusicStream(stream, music.c_str(), 0, 0));
  const uint64_t from = stream.lengthFrames - 3000;
  ASSERT_TRUE(seekMusicStream(stream, double(from) / ContentFrequency + 1e-9));
  ASSERT_EQ(stream.nextFrame, from);
  PlayQueue queue;
  resetPlayQueue(queue, from);
  std::vector<int16_t> samples(2048 * MusicChannels);
  EXPECT_EQ(queueMusicBlock(queue, stream, samples.data(), 2048, 100), 2048u);
  EXPECT_EQ(queueMusicBlock(queue, stream, samples.data(), 2048, 100), 952u);
  EXPECT_EQ(queueMusicBlock(queue, stream, samples.data(), 2048, 100), 0u);
  EXPECT_EQ(queue.blocks.size(), 2u);
  EXPECT_EQ(queue.queuedFrames, 3000u);
  EXPECT_TRUE(stream.ended);
  EXPECT_EQ(playingFrame(queue, 5000), stream.lengthFrames);
}

// WAV files: what test fixtures (and the Linux backend) take for music.
TEST(MusicStreamWave, ReadsSixteenBitPcmExactly) {
  const fs::path folder = scratch("wave");
  const std::string path = (folder / "square.voc").string();  // found from the content, not the name
  testwav::writeSquareWav(path, 16000, 8000, 2);
  MusicStream stream;
  std::string error;
  ASSERT_TRUE(openMusicStream(stream, path.c_str(), 0, 0, &error)) << error;
  EXPECT_EQ(stream.format, MusicFormat::Wave);
  EXPECT_EQ(stream.frequency, 44100u);
  EXPECT_EQ(stream.lengthFrames, 88200u);
  EXPECT_DOUBLE_EQ(musicStreamSeconds(stream), 2.0);

  // Lossless: every block's level is the square's peaks, its samples too.
  PlayQueue queue;
  resetPlayQueue(queue, 0);
  std::vector<int16_t> samples(MusicBlockFrames * MusicChannels);
  ASSERT_EQ(queueMusicBlock(queue, stream, samples.data(), MusicBlockFrames, 50), MusicBlockFrames);
  EXPECT_EQ(queue.blocks.back().level, 16000u | 8000u << 16);
  EXPECT_EQ(samples[0], 8000);  // half volume
  EXPECT_EQ(samples[1], 4000);
  EXPECT_EQ(samples[100], -8000);  // the square turns every 50 frames

  // Seeks to the frame, to the end, and not past it.
  ASSERT_TRUE(seekMusicStream(stream, 1.5));
  EXPECT_EQ(readFrames(stream, 44100).size() / 2, 22050u);
  EXPECT_TRUE(stream.ended);
  EXPECT_TRUE(readFrames(stream, 10).empty());
  EXPECT_FALSE(seekMusicStream(stream, 2.001));
  ASSERT_TRUE(seekMusicStream(stream, 2.0));
  EXPECT_TRUE(readFrames(stream, 10).empty());
  ASSERT_TRUE(seekMusicStream(stream, 50.0 / 44100));
  const std::vector<int16_t> turned = readFrames(stream, 1);
  EXPECT_EQ(turned, (std::vector<int16_t>{-16000, -8000}));

  // Inside a larger file, by offset and length.
  const std::string wav = testsupport::readFileBytes(path);
  writeBytes(folder / "inside.bin", std::string(333, 'h') + wav + std::string(77, 't'));
  MusicStream inside;
  ASSERT_TRUE(openMusicStream(inside, (folder / "inside.bin").string().c_str(), 333, wav.size(), &error))
      << error;
  EXPECT_EQ(inside.lengthFrames, 88200u);
  fs::remove_all(folder);
}

TEST(MusicStreamWave, RefusesWhatItCannotPlayAndBoundsWhatIsCut) {
  const fs::path folder = scratch("wave_refused");
  const std::string path = (folder / "square.voc").string();
  testwav::writeSquareWav(path, 1000, 1000, 1);
  const std::string wav = testsupport::readFileBytes(path);  // RIFF, fmt at 12 (16 bytes), data at 36
  auto with = [&](size_t at, const std::string& bytes) {
    std::string changed = wav;
    changed.replace(at, bytes.size(), bytes);
    return changed;
  };
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;     // empty: opens
    uint64_t lengthFrames;  // when it opens
  };
  const Case cases[] = {
      {"eight_bit.voc", with(34, std::string("\x08\0", 2)), "only 16-bit PCM", 0},
      {"float.voc", with(20, std::string("\x03\0", 2)), "only 16-bit PCM", 0},
      {"three.voc", with(22, std::string("\x03\0", 2)), "3 channels", 0},
      {"zero_rate.voc", with(24, std::string(4, '\0')), "frequency out of range", 0},
      {"samples_first.voc", with(12, "junk"), "samples come before their format", 0},
      {"no_format.voc", wav.substr(0, 12) + "junk" + std::string("\x04\0\0\0", 4) + "abcd", "no format chunk",
       0},
      {"format_cut.voc", wav.substr(0, 30), "format chunk is cut short", 0},
      {"huge_chunk.voc", with(16, "\xff\xff\xff\x7f"), "format chunk is cut short", 0},
      {"header_only.voc", wav.substr(0, 36), "no samples", 0},
      // A data size past the end (never filled in) and an odd last byte.
      {"open_ended.voc", with(40, "\xff\xff\xff\xff").substr(0, 44 + 4 * 1000 + 3), "", 1000},
  };
  for (const Case& c : cases) {
    writeBytes(folder / c.name, c.bytes);
    MusicStream stream;
    std::string error;
    const bool opened = openMusicStream(stream, (folder / c.name).string().c_str(), 0, 0, &error);
    if (*c.reason) {
      EXPECT_FALSE(opened) << c.name;
      EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
      EXPECT_NE(error.find(c.name), std::string::npos) << c.name << ": " << error;
      continue;
    }
    ASSERT_TRUE(opened) << c.name << ": " << error;
    EXPECT_EQ(stream.lengthFrames, c.lengthFrames) << c.name;
    EXPECT_EQ(readFrames(stream, 5000).size(), 2 * c.lengthFrames) << c.name;
  }
  fs::remove_all(folder);
}
