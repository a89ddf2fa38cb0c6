// The bitmap reader, one decoder on every system: every colour depth and
// header form gives the same packed RGB rows, bottom row first; bit fields,
// short colour tables, later header forms and bytes after the pixels read as
// the Linux build always read them; bad files give nothing, and headers whose
// sizes point outside the file, or announce sides beyond any texture, are
// refused unread; the header parse the decoder and the content check share.
#include "bmp_files.h"
#include "formats/bitmap.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <filesystem>

using testbmp::appendLe16;
using testbmp::appendLe32;
using testbmp::Form;
using testbmp::Rgb;

namespace {

constexpr Rgb Red{255, 0, 0}, Green{0, 255, 0}, Blue{0, 0, 255}, White{255, 255, 255};

std::string tempPath(const char* name) {
  return (std::filesystem::temp_directory_path() /
          (std::string("talv_bitmap_") + std::to_string(::getpid()) + "_" + name))
      .string();
}

struct Case {
  const char* name;
  Form form;
};

void set32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// A 2 x 1 bit-field bitmap of two given pixels at 16 or 32 bits, its masks
// after the 40-byte header.
std::vector<uint8_t> bitFields(int bits, const uint32_t (&masks)[3], uint32_t first, uint32_t second) {
  std::vector<uint8_t> out = {'B', 'M'};
  const uint32_t rowBytes = bits == 16 ? 4 : 8;
  const uint32_t offset = 14 + 40 + 12;
  appendLe32(out, offset + rowBytes);
  appendLe32(out, 0);
  appendLe32(out, offset);
  appendLe32(out, 40);
  appendLe32(out, 2);
  appendLe32(out, 1);
  appendLe16(out, 1);
  appendLe16(out, uint32_t(bits));
  appendLe32(out, 3);  // BI_BITFIELDS
  appendLe32(out, rowBytes);
  for (int i = 0; i < 4; ++i) appendLe32(out, 0);
  for (uint32_t mask : masks) appendLe32(out, mask);
  for (uint32_t pixel : {first, second}) bits == 16 ? appendLe16(out, pixel) : appendLe32(out, pixel);
  return out;
}

std::optional<platform::RgbImage> readBytes(const std::vector<uint8_t>& bytes) {
  const std::string path = tempPath("bytes.bmp");
  testbmp::write(path, bytes);
  auto image = platform::readBitmap(path.c_str());
  std::filesystem::remove(path);
  return image;
}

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

TEST(BitmapReader, BitFieldsShortColourTablesAndWideningRead) {
  struct Fields {
    const char* name;
    int bits;
    uint32_t masks[3];
    uint32_t first, second;
    std::vector<uint8_t> rgb;
  };
  const Fields fields[] = {
      {"5-6-5 red, green", 16, {0xF800, 0x07E0, 0x001F}, 0xF800, 0x07E0, {255, 0, 0, 0, 255, 0}},
      {"8-8-8 red, green",
       32,
       {0x00FF0000, 0x0000FF00, 0x000000FF},
       0x00FF0000,
       0x0000FF00,
       {255, 0, 0, 0, 255, 0}},
      // Fewer than 8 bits widen to value * 255 / the largest value, rounded
      // down: 5 bits of 28 give 230, 6 bits of 17 give 68 (repeating the
      // bits would give 231 and 69).
      {"5-6-5 widened",
       16,
       {0xF800, 0x07E0, 0x001F},
       28u << 11 | 17u << 5 | 1,
       1u << 11,
       {230, 68, 8, 8, 0, 0}},
      // More than 8 bits narrow to their top 8.
      {"10-bit channels",
       32,
       {0x3FF00000, 0x000FFC00, 0x000003FF},
       0x3FF00000,
       0x00080000,
       {255, 0, 0, 0, 128, 0}},
  };
  for (const Fields& f : fields) {
    SCOPED_TRACE(f.name);
    const auto image = readBytes(bitFields(f.bits, f.masks, f.first, f.second));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 1);
    EXPECT_EQ(image->bytes, f.rgb);
  }
  // A default 5-5-5 pixel widens the same way: 28 in blue gives 230.
  auto plain = testbmp::encode({Red, Red}, 2, 1, {16, false, false});
  plain[54] = 28;  // the first pixel: blue 28, the rest 0
  plain[55] = 0;
  const auto widened = readBytes(plain);
  ASSERT_TRUE(widened.has_value());
  EXPECT_EQ(std::vector<uint8_t>(widened->bytes.begin(), widened->bytes.begin() + 3),
            (std::vector<uint8_t>{0, 0, 230}));

  // An 8-bit picture whose table holds only the two colours it uses.
  auto bytes = testbmp::encode({White, Blue, Blue, White}, 2, 2, {8, false, false});
  const size_t table = 14 + 40, rows = 8;
  std::vector<uint8_t> shortTable(bytes.begin(), bytes.begin() + long(table + 2 * 4));
  shortTable.insert(shortTable.end(), bytes.end() - long(rows), bytes.end());
  set32(shortTable, 10, uint32_t(table + 2 * 4));  // where the rows start now
  set32(shortTable, 14 + 32, 2);                   // colours used
  const auto image = readBytes(shortTable);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->bytes, testbmp::bottomRowFirst({White, Blue, Blue, White}, 2, 2));
}

// A later header form's size over the 40-byte fields, and bytes after the
// pixels, change nothing in the picture.
TEST(BitmapReader, LaterHeaderFormsAndBytesAfterThePixelsReadTheSamePicture) {
  const std::vector<Rgb> picture = {Red, Green, Blue, Blue, Blue, Red};
  const auto plain = testbmp::encode(picture, 3, 2, {24, false, false});
  const auto expected = testbmp::bottomRowFirst(picture, 3, 2);
  for (uint32_t headerBytes : {108u, 124u}) {
    SCOPED_TRACE(headerBytes);
    auto later = plain;
    set32(later, 14, headerBytes);  // the rows still start at byte 54, among the unused fields
    const auto image = readBytes(later);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->bytes, expected);
  }
  auto longer = plain;
  longer.insert(longer.end(), 1000, 0x5A);
  const auto image = readBytes(longer);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->bytes, expected);
}

// Each header the decoder turns away, with its reason: what no system read
// alike, and sizes pointing outside the file, which no reader may trust.
TEST(BitmapReader, HeadersPointingOutsideTheFileOrOfFormsNotDecodedGiveNothing) {
  using formats::BitmapRefusal;
  const auto good = testbmp::encode({Red, Green, Blue, Blue}, 2, 2, {8, false, false});
  struct Case {
    const char* name;
    size_t at;  // a 32-bit field of the file to change
    uint32_t value;
    BitmapRefusal refusal;
  };
  const Case cases[] = {
      {"rows start past the end", 10, 0x7FFFFFF0u, BitmapRefusal::RowsPastEnd},
      {"rows start inside the colour table", 10, 14 + 40 + 8, BitmapRefusal::RowsInsideHeader},
      {"taller than the rows present", 14 + 8, 3, BitmapRefusal::RowsPastEnd},
      {"30000 x 30000 over a few bytes", 14 + 4, 30000, BitmapRefusal::RowsPastEnd},
      {"wider than any texture", 14 + 4, 0x00100000u, BitmapRefusal::Sides},
      {"no width", 14 + 4, 0, BitmapRefusal::Sides},
      {"no height", 14 + 8, 0, BitmapRefusal::Sides},
      {"more colours than 8 bits index", 14 + 32, 257, BitmapRefusal::ColourTable},
      {"run-length compressed", 14 + 16, 1, BitmapRefusal::Compression},
      {"an embedded PNG", 14 + 16, 5, BitmapRefusal::Compression},
      {"bit fields at 8 bits", 14 + 16, 3, BitmapRefusal::Depth},
      {"2 bits a pixel", 14 + 12, 1 | 2u << 16, BitmapRefusal::Depth},
      {"no colour planes", 14 + 12, 8u << 16, BitmapRefusal::Planes},
      {"a header size of no known form", 14, 20, BitmapRefusal::UnknownHeader},
      {"a V5 header size before a 40-byte header's table", 14, 124, BitmapRefusal::RowsInsideHeader},
  };
  ASSERT_TRUE(readBytes(good).has_value());  // the untouched file reads
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto bad = good;
    set32(bad, c.at, c.value);
    if (std::string(c.name) == "30000 x 30000 over a few bytes") set32(bad, 14 + 8, 30000);
    const auto header = formats::parseBitmapHeader(bad.data(), bad.size(), int64_t(bad.size()));
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(formats::bitmapRefusal(*header), c.refusal);
    EXPECT_FALSE(readBytes(bad).has_value());
    EXPECT_FALSE(formats::decodeBitmap(bad.data(), bad.size()).has_value());
  }
  // A 24-bit picture marked run-length compressed.
  auto marked = testbmp::encode({Red, Green, Blue, Blue}, 2, 2, {24, false, false});
  set32(marked, 14 + 16, 1);
  EXPECT_FALSE(readBytes(marked).has_value());
  // A folder in a bitmap's place.
  EXPECT_FALSE(platform::readBitmap(std::filesystem::temp_directory_path().string().c_str()));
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
