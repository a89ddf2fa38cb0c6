// The music file's fixed stream serial: two encodings of the same samples
// become the same bytes and still decode whole (a page with a wrong
// checksum would be skipped by the decoder), and what is not one whole Ogg
// stream is refused untouched.
#include "music/ogg_serial.h"

#include "formats/bytes.h"
#include "formats/ogg.h"
#include "support/fixture_writers.h"
#include "support/scratch.h"

#include <gtest/gtest.h>
#include <sndfile.hh>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int Rate = 22050;
constexpr int Frames = Rate / 2;

// Half a second of a stereo tone as Ogg Vorbis, the way libsndfile writes it.
std::string encodedTone(const std::string& path) {
  std::vector<float> samples(2 * Frames);
  for (int i = 0; i < Frames; ++i)
    samples[2 * i] = samples[2 * i + 1] = float(0.5 * std::sin(2.0 * 3.141592653589793 * 440.0 * i / Rate));
  {
    SndfileHandle file(path, SFM_WRITE, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, Rate);
    EXPECT_EQ(file.writef(samples.data(), Frames), Frames);
  }
  return testsupport::readFileBytes(path);
}

uint32_t serialOfPage(const std::string& bytes, std::size_t at) {
  return formats::le32(reinterpret_cast<const uint8_t*>(bytes.data() + at + formats::OggSerialAt));
}

TEST(OggSerial, TwoEncodingsOfTheSameSamplesBecomeTheSameBytesAndStillDecode) {
  const std::string folder = testsupport::scratchFolder("ogg").string();
  const std::string first = folder + "/first.ogg";
  const std::string second = folder + "/second.ogg";
  encodedTone(first);
  encodedTone(second);
  std::string error;
  ASSERT_TRUE(music::setOggSerial(first, music::FixedOggSerial, error)) << error;
  ASSERT_TRUE(music::setOggSerial(second, music::FixedOggSerial, error)) << error;
  const std::string bytes = testsupport::readFileBytes(first);
  EXPECT_EQ(bytes, testsupport::readFileBytes(second));

  int pages = 0;
  for (std::size_t at = bytes.find("OggS"); at != std::string::npos; at = bytes.find("OggS", at + 1)) {
    EXPECT_EQ(serialOfPage(bytes, at), music::FixedOggSerial) << "page at " << at;
    ++pages;
  }
  EXPECT_GE(pages, 3);  // two header pages and the audio

  SndfileHandle decoded(first);
  ASSERT_EQ(decoded.error(), 0) << decoded.strError();
  EXPECT_EQ(decoded.frames(), Frames);
  std::vector<float> back(2 * Frames);
  EXPECT_EQ(decoded.readf(back.data(), Frames), Frames);
}

TEST(OggSerial, WhatIsNotOneWholeStreamIsRefusedUntouched) {
  const std::string folder = testsupport::scratchFolder("ogg_refused").string();
  std::string one = encodedTone(folder + "/one.ogg");
  std::string two = encodedTone(folder + "/two.ogg");
  std::string error;
  ASSERT_TRUE(music::setOggSerialInBytes(one, 1, error)) << error;
  ASSERT_TRUE(music::setOggSerialInBytes(two, 2, error)) << error;
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"empty", "", "no Ogg page"},
      {"not Ogg", "RIFF....WAVEfmt and so on, long enough for a header", "not an Ogg page at byte 0"},
      {"cut inside a page", one.substr(0, one.size() - 10), "cut short"},
      {"cut inside a page header", one.substr(0, one.find("OggS", 1) + 20), "not an Ogg page"},
      {"two streams chained", one + two, "more than one Ogg stream"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = c.bytes;
    error.clear();
    EXPECT_FALSE(music::setOggSerialInBytes(bytes, music::FixedOggSerial, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(bytes, c.bytes);
  }
}

}  // namespace
