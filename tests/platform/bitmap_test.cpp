// The bitmap reader: every colour depth and header form gives the same
// packed RGB rows, bottom row first, on every system; bad files give nothing,
// sides beyond any texture are refused unread; the header parse the readers
// and the content check share.
#include "bmp_files.h"
#include "formats/bitmap.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using testbmp::Form;
using testbmp::Rgb;

namespace {

constexpr Rgb Red{255, 0, 0}, Green{0, 255, 0}, Blue{0, 0, 255};

std::string tempPath(const char* name) {
  return (std::filesystem::temp_directory_path() /
          (std::string("talv_bitmap_") + std::to_string(::getpid()) + "_" + name))
      .string();
}

struct Case {
  const char* name;
  Form form;
};

}  // namespace

TEST(BitmapReader, EveryDepthAndHeaderFormGivesBottomRowFirstRgb) {
  // Width 3: every row's stored length needs padding, and packed rows of 9
  // bytes show whether the padding was dropped.
  const std::vector<Rgb> three = {Red, Green, Blue, Blue, Blue, Red};  // top row first
  const std::vector<Rgb> two = {Red, Red, Blue, Blue, Red, Red};       // for 1 bit
  const Case cases[] = {
      {"1-bit", {1, false, false}},
      {"4-bit", {4, false, false}},
      {"8-bit", {8, false, false}},
      {"16-bit", {16, false, false}},
      {"24-bit", {24, false, false}},
      {"32-bit", {32, false, false}},
      {"24-bit top-down", {24, false, true}},
      {"8-bit core", {8, true, false}},
      {"24-bit core", {24, true, false}},
      {"1-bit core", {1, true, false}},
      // Stored top row first, every depth shows as image viewers show it.
      {"1-bit top-down", {1, false, true}},
      {"4-bit top-down", {4, false, true}},
      {"8-bit top-down", {8, false, true}},
      {"16-bit top-down", {16, false, true}},
      {"32-bit top-down", {32, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto& picture = c.form.bits == 1 ? two : three;
    const std::string path = tempPath("case.bmp");
    testbmp::writeBmp(path, picture, 3, 2, c.form);
    const auto image = platform::readBitmap(path.c_str());
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->bytes, testbmp::bottomRowFirst(picture, 3, 2));
    std::filesystem::remove(path);
  }
}

TEST(BitmapReader, UnreadableFilesGiveNothing) {
  const std::string path = tempPath("bad.bmp");
  auto good = testbmp::encode({Red, Green, Blue, Blue}, 2, 2, {24, false, false});
  const std::vector<std::vector<uint8_t>> bad = {
      {},                                                  // empty file
      {'B', 'M', 1, 2, 3},                                 // header cut short
      std::vector<uint8_t>(good.begin(), good.end() - 5),  // pixels cut short
      std::vector<uint8_t>(64, 0x41),                      // not a bitmap
  };
  for (size_t i = 0; i < bad.size(); ++i) {
    SCOPED_TRACE(i);
    testbmp::write(path, bad[i]);
    EXPECT_FALSE(platform::readBitmap(path.c_str()).has_value());
  }
  std::filesystem::remove(path);
  EXPECT_FALSE(platform::readBitmap(path.c_str()).has_value());  // missing
  EXPECT_FALSE(platform::readBitmap(nullptr).has_value());
}

// A side beyond BitmapSideLimit is refused before any pixel is read, with
// all of its pixels present, on every system.
TEST(BitmapReader, SidesBeyondTheLimitAreRefused) {
  const std::string path = tempPath("wide.bmp");
  const int wide = int(formats::BitmapSideLimit) + 1;
  testbmp::writeBmp(path, std::vector<Rgb>(std::size_t(wide), Red), wide, 1);
  EXPECT_FALSE(platform::readBitmap(path.c_str()).has_value());
  testbmp::writeBmp(path, std::vector<Rgb>(std::size_t(wide - 1), Red), wide - 1, 1);
  EXPECT_TRUE(platform::readBitmap(path.c_str()).has_value());  // at the limit: read
  std::filesystem::remove(path);
}

TEST(BitmapHeader, ParsesBothFormsAsTheFileGivesThem) {
  const std::vector<Rgb> picture = {Red, Green, Blue, Blue, Blue, Red};
  struct Case {
    const char* name;
    testbmp::Form form;
    bool core, topDown;
    int64_t headersEnd, tableEnd, rowBytes;
  };
  const Case cases[] = {
      {"24-bit", {24, false, false}, false, false, 54, 54, 12},
      {"8-bit top-down", {8, false, true}, false, true, 54, 54 + 256 * 4, 4},
      {"4-bit core", {4, true, false}, true, false, 26, 26 + 16 * 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> bytes = testbmp::encode(picture, 3, 2, c.form);
    const auto header = formats::parseBitmapHeader(bytes.data(), bytes.size(), int64_t(bytes.size()));
    ASSERT_TRUE(header.has_value());
    EXPECT_TRUE(header->whole);
    EXPECT_EQ(header->core, c.core);
    EXPECT_EQ(header->topDown, c.topDown);
    EXPECT_EQ(header->width, 3);
    EXPECT_EQ(header->height, 2);  // the sign removed
    EXPECT_EQ(header->bits, uint32_t(c.form.bits));
    EXPECT_EQ(header->planes, 1u);
    EXPECT_EQ(header->headersEnd(), c.headersEnd);
    EXPECT_EQ(header->colourTableEnd(), c.tableEnd);
    EXPECT_EQ(header->pixelOffset, uint32_t(c.tableEnd));
    EXPECT_EQ(header->rowBytes(), c.rowBytes);
    EXPECT_EQ(header->pixelBytes(), 2 * c.rowBytes);
    EXPECT_EQ(header->fileBytes, int64_t(bytes.size()));
    // Cut after the sides: the sides are told, the rest is not.
    const auto cut = formats::parseBitmapHeader(bytes.data(), formats::BitmapSidesBytes, 0);
    ASSERT_TRUE(cut.has_value());
    EXPECT_EQ(cut->width, 3);
    EXPECT_EQ(cut->whole, c.core);
  }
  const std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0,
                                    0,   0,   0,   0,   0,   0,   0, 0, 0, 0, 0, 0, 0};
  EXPECT_FALSE(formats::parseBitmapHeader(gif.data(), gif.size(), 26).has_value());
  const std::vector<uint8_t> good = testbmp::encode(picture, 3, 2, {24, false, false});
  EXPECT_FALSE(formats::parseBitmapHeader(good.data(), formats::BitmapSidesBytes - 1, 0).has_value());

  const std::string path = tempPath("header.bmp");
  testbmp::write(path, good);
  const auto read = platform::readBitmapHeader(path.c_str());
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->fileBytes, int64_t(good.size()));
  EXPECT_EQ(read->bits, 24u);
  std::filesystem::remove(path);
  EXPECT_FALSE(platform::readBitmapHeader(path.c_str()).has_value());  // missing
}
