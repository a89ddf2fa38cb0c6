// The desktop icon: a round disc on a clear ground at every size, its star
// bright in the middle, the same pixels on every run, the PNGs where the
// icon theme looks for them, and sizes out of range refused.
#include "assets/icon.h"
#include "support/scratch.h"

#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

namespace {

// Channels widened from bytes to int, so the checks can add and compare them as plain numbers.
struct Pixel {
  int r, g, b, a;
};

// Rows are packed without padding, four bytes a pixel: at size 48, pixel (1, 2) starts at byte (2
// * 48 + 1) * 4 = 388. Nothing is clamped, so x and y must lie in 0 .. size - 1.
Pixel at(const std::vector<uint8_t>& rgba, int size, int x, int y) {
  const uint8_t* p = &rgba[(size_t(y) * size + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

TEST(Icon, IsARoundDiscWithABrightCentreAtEverySize) {
  for (int size : assets::IconSizes) {
    std::vector<uint8_t> rgba;
    std::string error;
    ASSERT_TRUE(assets::paintIcon(size, rgba, error)) << error;
    ASSERT_EQ(rgba.size(), size_t(size) * size * 4);
    const int last = size - 1, mid = size / 2;
    for (auto [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}}) {
      EXPECT_EQ(at(rgba, size, x, y).a, 0) << size << " corner " << x << "," << y;
    }
    // The centre and three points a quarter edge from it; at size 48 these are (24, 24), (24, 12),
    // (12, 24) and (24, 36).
    for (auto [x, y] : {std::pair{mid, mid}, {mid, size / 4}, {size / 4, mid}, {mid, 3 * size / 4}}) {
      EXPECT_EQ(at(rgba, size, x, y).a, 255) << size << " inside " << x << "," << y;
    }
    // The edge is smoothed: some pixels are partly covered.
    int partial = 0;
    // Starting at 3 with a step of 4 visits the alpha bytes alone; each comparison adds 0 or 1.
    for (size_t i = 3; i < rgba.size(); i += 4) partial += rgba[i] > 0 && rgba[i] < 255;
    EXPECT_GT(partial, 0) << size;
    // The star: the centre outshines the disc halfway out.
    const Pixel centre = at(rgba, size, mid, mid), out = at(rgba, size, mid + size / 3, mid + size / 8);
    // White sums to 765, so this asks for an average above 200 per channel.
    EXPECT_GT(centre.r + centre.g + centre.b, 600) << size;
    EXPECT_LT(out.r + out.g + out.b, centre.r + centre.g + centre.b) << size;
  }
}

TEST(Icon, PaintsTheSamePixelsEveryRun) {
  std::vector<uint8_t> first, second;
  std::string error;
  ASSERT_TRUE(assets::paintIcon(48, first, error)) << error;
  ASSERT_TRUE(assets::paintIcon(48, second, error)) << error;
  EXPECT_TRUE(first == second);
}

TEST(Icon, RefusesSizesOutOfRange) {
  for (int size : {0, -16, 1025}) {
    std::vector<uint8_t> rgba;
    std::string error;
    EXPECT_FALSE(assets::paintIcon(size, rgba, error)) << size;
    EXPECT_NE(error.find("icon size"), std::string::npos) << error;
  }
}

TEST(Icon, WritesEverySizeIntoTheThemeLayout) {
  const auto folder = testsupport::scratchFolder("icons");
  std::string error;
  ASSERT_TRUE(assets::writeIcons(folder.string(), error)) << error;
  for (int size : assets::IconSizes) {
    const std::string edge = std::to_string(size);
    const std::string path = (folder / "hicolor" / (edge + "x" + edge) / "apps" / "talvenhold.png").string();
    // libpng's simplified reader needs a zeroed struct with its version set before the first call.
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << path << ": " << image.message;
    EXPECT_EQ(image.width, png_uint_32(size));
    EXPECT_EQ(image.height, png_uint_32(size));
    // Only the header has been read here, so the format is the file's own, before any conversion.
    EXPECT_TRUE(image.format & PNG_FORMAT_FLAG_ALPHA) << path;
    // The read is never finished, so the reader's state has to be released by hand.
    png_image_free(&image);
  }
}

TEST(Icon, ReportsAFolderThatCannotBeMade) {
  const auto folder = testsupport::scratchFolder("icons-blocked");
  // A plain file stands where the output folder would go, so no subfolder can be made beneath it.
  const std::string blocker = (folder / "file").string();
  std::FILE* file = std::fopen(blocker.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  std::string error;
  EXPECT_FALSE(assets::writeIcons(blocker, error));
  EXPECT_NE(error.find("cannot make the folder"), std::string::npos) << error;
  EXPECT_FALSE(assets::writeIcons("", error));
}

}  // namespace
