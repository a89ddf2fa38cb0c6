// The file formats' walks beyond the readers that use them: the Ogg page's
// length and checksum against libogg's own (an implementation written
// elsewhere), and the RIFF chunk walk at its edges.
// Needs: sndfile
#include "formats/bytes.h"
#include "formats/ogg.h"
#include "formats/riff.h"
#include "support/fixture_writers.h"

#include <gtest/gtest.h>

#include <ogg/ogg.h>

#include <string>
#include <vector>

namespace {

const uint8_t* bytesOf(const std::string& bytes) { return reinterpret_cast<const uint8_t*>(bytes.data()); }

TEST(OggPage, LengthAndChecksumAreLiboggs) {
  for (size_t packet : {size_t(0), size_t(1), size_t(254), size_t(255), size_t(256), size_t(4000)}) {
    SCOPED_TRACE(packet);
    std::string body(packet, '\0');
    for (size_t i = 0; i < packet; ++i) body[i] = char(i * 7 + 3);
    std::string page = testsupport::oggPage(0x12345678, 3, 44100, 0x02, body);
    ASSERT_EQ(formats::oggPageLength(bytesOf(page), page.size(), 0), page.size());
    // libogg computes the checksum of the same page, its field cleared first.
    ogg_page view{};
    const size_t header = formats::OggPageHeaderBytes + uint8_t(page[formats::OggSegmentsAt]);
    view.header = reinterpret_cast<unsigned char*>(page.data());
    view.header_len = long(header);
    view.body = reinterpret_cast<unsigned char*>(page.data()) + header;
    view.body_len = long(page.size() - header);
    const uint32_t ours = formats::le32(bytesOf(page) + formats::OggChecksumAt);
    ogg_page_checksum_set(&view);
    EXPECT_EQ(formats::le32(bytesOf(page) + formats::OggChecksumAt), ours);
    EXPECT_EQ(formats::oggPageChecksum(bytesOf(page), page.size()), ours);  // its own field counted as zeros

    // Cut anywhere, or not at a page, there is no page.
    EXPECT_EQ(formats::oggPageLength(bytesOf(page), page.size() - 1, 0), 0u);
    EXPECT_EQ(formats::oggPageLength(bytesOf(page), formats::OggPageHeaderBytes - 1, 0), 0u);
    EXPECT_EQ(formats::oggPageLength(bytesOf(page), page.size(), 1), 0u);
    EXPECT_EQ(formats::oggPageLength(bytesOf(page), page.size(), page.size() + 1), 0u);
  }
  std::string version1 = testsupport::oggPage(1, 0, 0, 0, "x");
  version1[4] = 1;
  EXPECT_FALSE(formats::oggPageStarts(bytesOf(version1), version1.size(), 0));
  const std::string two = "junkOggS" + testsupport::oggPage(1, 0, 0, 0, "x");
  EXPECT_EQ(formats::nextOggCapture(bytesOf(two), two.size(), 0), 4u);
  EXPECT_EQ(formats::nextOggCapture(bytesOf(two), two.size(), 5), 8u);  // the page's own
  EXPECT_EQ(formats::nextOggCapture(bytesOf(two), two.size(), 9), two.size());
}

// The chunks a walk meets: name, body start, claimed size, bytes left.
struct Met {
  std::string name;
  size_t body;
  uint32_t size;
  size_t left;
  bool operator==(const Met&) const = default;
};

std::vector<Met> walk(const std::string& file) {
  std::vector<Met> met;
  for (auto chunk = formats::firstRiffChunk(bytesOf(file), file.size()); chunk;
       chunk = formats::nextRiffChunk(bytesOf(file), file.size(), *chunk))
    met.push_back({file.substr(chunk->at, 4), chunk->body, chunk->size, chunk->left});
  return met;
}

TEST(RiffWalk, ChunksPaddedToEvenLengthsUntilOneRunsPastTheEnd) {
  using testsupport::le32;
  const std::string head = "RIFF" + le32(0) + "WAVE";
  struct Case {
    const char* name;
    std::string file;
    std::vector<Met> met;
  };
  const Case cases[] = {
      {"no chunk", head, {}},
      {"a header cut short", head + "fmt " + "\x10", {}},
      {"an odd body padded",
       head + "odd " + le32(3) + "abc" + '\0' + "next" + le32(0),
       {{"odd ", 20, 3, 12}, {"next", 32, 0, 0}}},
      {"an odd last body without its pad", head + "odd " + le32(1) + "a", {{"odd ", 20, 1, 1}}},
      {"a body past the end is given, and ends the walk",
       head + "data" + le32(1000) + "abcd" + "more" + le32(0),
       {{"data", 20, 1000, 12}}},
      {"an unknown size", head + "data" + le32(0xFFFFFFFFu) + "ab", {{"data", 20, 0xFFFFFFFFu, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(formats::isRiffForm(bytesOf(c.file), c.file.size(), "WAVE"));
    EXPECT_EQ(walk(c.file), c.met);
  }
  EXPECT_FALSE(formats::isRiffForm(bytesOf(head), head.size(), "AVI "));
  EXPECT_FALSE(formats::isRiffForm(bytesOf(head), 11, "WAVE"));
}

}  // namespace
