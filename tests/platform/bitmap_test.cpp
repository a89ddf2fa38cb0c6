// The bitmap reader: every colour depth and header form gives the same
// packed RGB rows, bottom row first; bad files give nothing.
#include "bmp_files.h"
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
      {"1-bit", {1, false, false}},           {"4-bit", {4, false, false}},
      {"8-bit", {8, false, false}},           {"16-bit", {16, false, false}},
      {"24-bit", {24, false, false}},         {"32-bit", {32, false, false}},
      {"24-bit top-down", {24, false, true}}, {"8-bit core", {8, true, false}},
      {"24-bit core", {24, true, false}},     {"1-bit core", {1, true, false}},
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
