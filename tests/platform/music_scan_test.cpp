// The music file judged whole: foreign formats told by their first bytes,
// the Ogg page walk on pages written here (checksums, sequence, garbage, a
// cut), and the scan of the content's music intact and damaged, and of WAV
// files whose header lies or that hold silence. Built and run on both
// systems. The music is the generated content's (TALV_BIN_DIR).
#include "audio/music_scan.h"
#include "support/fixture_writers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace platform;
using namespace testsupport;
namespace fs = std::filesystem;

namespace {

constexpr uint32_t Rate = 44100;

// Gives an empty string when TALV_BIN_DIR is not set, because building a path from the null
// pointer getenv returns would be undefined. The fixture's SetUp turns the empty string into a
// failure with a message.
std::string contentMusic() {
  const char* bin = std::getenv("TALV_BIN_DIR");
  return bin ? (fs::path(bin) / "data" / "matrix2.voc").string() : std::string();
}

// Only a view into the string's own storage: it holds as long as the Bytes object lives and is not
// changed, so callers pass a named object, not a temporary they want to keep using.
const unsigned char* bytesOf(const Bytes& bytes) {
  return reinterpret_cast<const unsigned char*>(bytes.data());
}

// A WAV file's header with its format fields changed: tag and bits per sample.
Bytes waveWithFormat(uint16_t tag, uint16_t bits) {
  // Only the two named fields are overwritten, two bytes each, so the length and every other
  // header field stay as wave16 wrote them for 16-bit stereo. The result is good for telling
  // formats apart, not for playing.
  Bytes wave = wave16(2, Rate, std::vector<int16_t>(64, 100));
  wave.replace(20, 2, le16(tag));
  wave.replace(34, 2, le16(bits));
  return wave;
}

// An Ogg page whose first packet opens with `head`.
Bytes firstPage(const Bytes& head) { return oggPage(7, 0, 0, 0x02, head + Bytes(30, '\0')); }

// `frames` stereo frames of a square wave of the given peak.
std::vector<int16_t> square(size_t frames, int16_t peak) {
  std::vector<int16_t> samples;
  for (size_t f = 0; f < frames; ++f) {
    // The sign turns every 50 frames: frames 0 to 49 hold +peak, 50 to 99 hold -peak, and so on.
    // Both channels get the same value, so the loudest sample in the file is exactly the peak
    // asked for.
    const int16_t value = (f / 50) % 2 ? int16_t(-peak) : peak;
    samples.push_back(value);
    samples.push_back(value);
  }
  return samples;
}

}  // namespace

TEST(MusicScan, TellsForeignFormatsByTheirFirstBytes) {
  struct Case {
    const char* what;
    Bytes bytes;
    const char* found;  // "": a form the stream plays, or nothing known
  };
  // The tag sits at byte 1080, so 1084 bytes is the shortest buffer that holds it whole. The zeros
  // before it match no other format's opening bytes.
  Bytes mod(1084, '\0');
  mod.replace(1080, 4, "M.K.");
  // Literals with zero bytes carry an explicit length, since the string would otherwise end at the
  // first zero. Some are split in two because a hex escape takes in every hex digit after it:
  // "\x20" directly followed by "AIFF" would swallow the A. The bare MPEG cases differ only in the
  // layer bits of the second byte: FB is layer III, FD is layer II, and F1, with layer bits of
  // zero, is ADTS.
  const Case cases[] = {
      {"an MP3 with an ID3 tag", Bytes("ID3\x03\0\0\0\0\0\0", 10) + Bytes(100, '\0'), "MP3"},
      {"a bare MP3 frame", Bytes("\xFF\xFB\x90\x44", 4) + Bytes(100, '\0'), "MP3"},
      {"MPEG layer II", Bytes("\xFF\xFD\x90\x44", 4), "MPEG audio (layer I or II)"},
      {"AAC in ADTS frames", Bytes("\xFF\xF1\x50\x80", 4), "AAC (ADTS)"},
      {"FLAC", Bytes("fLaC\0\0\0\x22", 8), "FLAC"},
      {"Ogg Opus", firstPage("OpusHead"), "Ogg Opus"},
      {"Ogg FLAC",
       firstPage("\x7F"
                 "FLAC"),
       "Ogg FLAC"},
      {"Ogg of something else", firstPage("\x42whatever"), "an Ogg file of another codec than Vorbis"},
      {"Ogg Vorbis", firstPage("\x01vorbis"), ""},
      {"16-bit PCM WAV", wave16(2, Rate, std::vector<int16_t>(64, 100)), ""},
      {"24-bit PCM WAV", waveWithFormat(1, 24), "a WAV of 24-bit PCM samples"},
      {"8-bit PCM WAV", waveWithFormat(1, 8), "a WAV of 8-bit PCM samples"},
      {"float WAV", waveWithFormat(3, 32), "a WAV of 32-bit float samples"},
      {"MP3 in a WAV", waveWithFormat(0x55, 0), "MP3 in a WAV file"},
      {"AIFF",
       Bytes("FORM\0\0\0\x20"
             "AIFF",
             12),
       "AIFF"},
      {"MIDI", Bytes("MThd\0\0\0\x06", 8), "MIDI"},
      {"a MOD", mod, "a MOD tracker module"},
      {"an M4A",
       Bytes("\0\0\0\x20"
             "ftypM4A ",
             12),
       "MP4/M4A (AAC)"},
      {"noise", Bytes(4096, 'x'), ""},
      {"one byte", Bytes(1, '\xFF'), ""},
      {"nothing", Bytes(), ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(foreignMusicFormat(bytesOf(c.bytes), c.bytes.size()), c.found) << c.what;
  // The length claims ten bytes here, so the null pointer has to be caught by itself and not
  // through an empty size.
  EXPECT_EQ(foreignMusicFormat(nullptr, 10), "");
}

TEST(MusicScan, TheOggWalkFindsDamagedAndMissingPagesAndAMissingEnd) {
  // Four pages of one stream, serial 7, numbered 0 to 3 and ending at frames 0, 1000, 2000 and
  // 3000. The flags mark the first page (0x02) and the last (0x04); each case below is a
  // rearrangement of these.
  const Bytes a = oggPage(7, 0, 0, 0x02, Bytes(300, 'a'));
  const Bytes b = oggPage(7, 1, 1000, 0, Bytes(500, 'b'));
  const Bytes c = oggPage(7, 2, 2000, 0, Bytes(400, 'c'));
  const Bytes d = oggPage(7, 3, 3000, 0x04, Bytes(200, 'd'));
  Bytes badB = b;
  badB[b.size() / 2] ^= 0x10;  // one bit of its packet: the checksum fails
  struct Case {
    const char* what;
    Bytes file;
    // Intact pages only: the page with the failed checksum is not counted, while garbage between
    // pages takes nothing off the count.
    uint32_t pages;
    std::vector<uint64_t> holesAt;  // byte offsets
    // The end frame of the last good page before each hole. With b damaged that is a's 0; with c
    // left out it is b's 1000.
    std::vector<uint64_t> holeFrames;
    bool endMarked;
    uint64_t endFrame;
  };
  // A hole starts where the good pages stop following on: with c left out, numbers jump from 1 to
  // 3 and the hole lies at d's first byte, a.size() + b.size(). Good pages between two damaged
  // stretches keep them as separate holes. A cut tail is no hole; it shows as a missing end mark
  // and an end frame of 2000, from c.
  const Case cases[] = {
      {"whole", a + b + c + d, 4, {}, {}, true, 3000},
      {"a damaged page", a + badB + c + d, 3, {a.size()}, {0}, true, 3000},
      {"a page missing", a + b + d, 3, {a.size() + b.size()}, {1000}, true, 3000},
      {"garbage between pages", a + b + Bytes(77, 'g') + c + d, 4, {a.size() + b.size()}, {1000}, true, 3000},
      {"two damaged stretches",
       a + badB + c + Bytes(5, 'g') + d,
       3,
       {a.size(), a.size() + b.size() + c.size()},
       {0, 2000},
       true,
       3000},
      {"cut inside the last page", a + b + c + d.substr(0, 100), 3, {}, {}, false, 2000},
      {"cut between pages", a + b + c, 3, {}, {}, false, 2000},
      {"no page at all", Bytes(1000, 'x'), 0, {}, {}, false, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const OggPages walk = walkOggPages(bytesOf(k.file), k.file.size());
    EXPECT_EQ(walk.pages, k.pages);
    // Collected into lists so that a wrong number of holes fails the comparison instead of
    // indexing past the end.
    std::vector<uint64_t> at, frames;
    for (const OggHole& hole : walk.holes) {
      at.push_back(hole.byte);
      frames.push_back(hole.frame);
    }
    EXPECT_EQ(at, k.holesAt);
    EXPECT_EQ(frames, k.holeFrames);
    EXPECT_EQ(walk.endMarked, k.endMarked);
    EXPECT_EQ(walk.endFrame, k.endFrame);
  }
}

// Loads the generated music afresh for each test, as raw bytes and as the list of its page
// positions, so a test can damage a chosen page. A failed assertion in SetUp keeps the test body
// from running.
class ContentMusicScan : public ::testing::Test {
 protected:
  void SetUp() override {
    music = contentMusic();
    ASSERT_TRUE(!music.empty() && fs::exists(music)) << "no generated content: " << music;
    bytes = readFileBytes(music);
    pages = oggPageSpans(bytes);
    // Enough pages that the middle one exists and lies well away from both the headers and the
    // end, which the damage test relies on.
    ASSERT_GT(pages.size(), 100u);
  }
  std::string music;
  Bytes bytes;
  std::vector<OggPageSpan> pages;
};

TEST_F(ContentMusicScan, TheContentMusicIsWholeHeardAndAsLongAsItClaims) {
  const MusicScan scan = scanMusicFile(music.c_str());
  ASSERT_TRUE(scan.opened) << scan.error;
  EXPECT_EQ(scan.format, MusicFormat::Vorbis);
  EXPECT_EQ(scan.frequency, Rate);
  EXPECT_TRUE(scan.holes.empty());
  EXPECT_FALSE(scan.cutShort);
  EXPECT_GT(scan.claimedFrames, uint64_t(211.1 * Rate));
  // Every frame the last page claims comes out of the decoder.
  EXPECT_EQ(scan.decodedFrames, scan.claimedFrames);
  // The frame counts alone would also pass for a decoder that returned the right amount of
  // silence.
  EXPECT_GT(scan.peak, 10000u);
}

TEST_F(ContentMusicScan, DamageIsFoundWhereItIs) {
  const OggPageSpan middle = pages[pages.size() / 2];
  struct Case {
    const char* what;
    Bytes file;
    size_t holes;
    uint64_t firstHoleAt;
    bool cutShort;
  };
  Bytes flipped = bytes;
  flipped[middle.offset + middle.length / 2] ^= 0x55;
  // With the page removed, the page after it starts at middle.offset, so this case expects its
  // hole at the same byte as the changed one.
  const Bytes withoutPage = bytes.substr(0, middle.offset) + bytes.substr(middle.offset + middle.length);
  const Case cases[] = {
      {"a byte changed in a page", flipped, 1, middle.offset, false},
      {"a page left out", withoutPage, 1, middle.offset, false},
      {"cut inside a page", bytes.substr(0, middle.offset + middle.length / 2), 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MusicScan scan = scanMusicFile(writeTempFile("damaged.ogg", c.file).c_str());
    ASSERT_TRUE(scan.opened) << scan.error;
    // Must stop the test on a mismatch, as holes[0] is read next.
    ASSERT_EQ(scan.holes.size(), c.holes);
    if (c.holes > 0) {
      EXPECT_EQ(scan.holes[0].byte, c.firstHoleAt);
      // Somewhere in the middle of the music.
      EXPECT_GT(scan.holes[0].frame, scan.claimedFrames / 3);
      EXPECT_LT(scan.holes[0].frame, scan.claimedFrames * 2 / 3);
    }
    EXPECT_EQ(scan.cutShort, c.cutShort);
    if (c.cutShort) {
      // Half the pages of some 211 s should end near 105 s; the bound of 150 s leaves room for
      // pages that hold unequal lengths of music.
      EXPECT_LT(scan.cutFrame, uint64_t(150 * Rate));
    }
  }
}

TEST(MusicScan, AWaveHeaderThatClaimsMoreThanTheFileHoldsAndSilence) {
  struct Case {
    const char* what;
    Bytes file;
    uint64_t claimed, decoded;
    uint32_t peak;
  };
  const std::vector<int16_t> tone = square(Rate, 12000);  // 1 s
  // A stereo frame is 4 bytes, so ten seconds are claimed as 1,764,000 bytes, or 441,000 frames,
  // while only 44,100 decode. All ones counts as no claim, and the length then comes from the data
  // present. The mono case shows that the peak is a magnitude: samples of -300 give 300.
  const Case cases[] = {
      {"true", wave16(2, Rate, tone), Rate, Rate, 12000},
      {"claims ten seconds", wave16(2, Rate, tone, uint32_t(10 * Rate * 4)), 10 * Rate, Rate, 12000},
      {"left at the streaming writers' all ones", wave16(2, Rate, tone, 0xFFFFFFFFu), Rate, Rate, 12000},
      {"silent", wave16(2, Rate, std::vector<int16_t>(2 * Rate, 0)), Rate, Rate, 0},
      {"mono", wave16(1, Rate, std::vector<int16_t>(Rate, -300)), Rate, Rate, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MusicScan scan = scanMusicFile(writeTempFile("scan.wav", c.file).c_str());
    ASSERT_TRUE(scan.opened) << scan.error;
    EXPECT_EQ(scan.format, MusicFormat::Wave);
    EXPECT_EQ(scan.claimedFrames, c.claimed);
    EXPECT_EQ(scan.decodedFrames, c.decoded);
    EXPECT_EQ(scan.peak, c.peak);
    // A header that claims too much shows only as claimed and decoded frames that differ, never as
    // a hole.
    EXPECT_TRUE(scan.holes.empty());
  }
}

TEST(MusicScan, AFileThatDoesNotPlaySaysWhatItIs) {
  const std::string mp3 =
      writeTempFile("renamed.voc", Bytes("ID3\x04\0\0\0\0\0\0", 10) + Bytes(3000, '\x55'));
  MusicScan scan = scanMusicFile(mp3.c_str());
  EXPECT_FALSE(scan.opened);
  EXPECT_FALSE(scan.error.empty());
  EXPECT_EQ(scan.foreign, "MP3");
  scan = scanMusicFile(writeTempFile("float.voc", waveWithFormat(3, 32)).c_str());
  EXPECT_FALSE(scan.opened);
  EXPECT_EQ(scan.foreign, "a WAV of 32-bit float samples");
  // Nothing can be read from a missing file, so no format is named.
  scan = scanMusicFile((tempDirectory() + "/missing.voc").c_str());
  EXPECT_FALSE(scan.opened);
  EXPECT_EQ(scan.foreign, "");
}
