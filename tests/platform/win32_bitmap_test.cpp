// The Win32 bitmap reader beyond the common forms of bitmap_test.cpp: bit
// fields, short colour tables, and headers whose sizes point outside the
// file, which GDI would trust and read past, so the reader turns them away.
// Needs: win32
#include "bmp_files.h"
#include "platform/platform.h"

#include "platform/win32/win32.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using testbmp::put16;
using testbmp::put32;
using testbmp::Rgb;

namespace {

constexpr Rgb Red{255, 0, 0}, Green{0, 255, 0}, Blue{0, 0, 255}, White{255, 255, 255};

std::string tempPath(const char* name) {
  return (std::filesystem::temp_directory_path() /
          ("talv_win32_bitmap_" + std::to_string(GetCurrentProcessId()) + "_" + name))
      .string();
}

// A 2 x 1 bit-field bitmap (red, then green) at 16 bits 5-6-5 or 32 bits.
std::vector<uint8_t> bitFields(int bits) {
  std::vector<uint8_t> out = {'B', 'M'};
  const uint32_t rowBytes = bits == 16 ? 4 : 8;
  const uint32_t offset = 14 + 40 + 12;
  put32(out, offset + rowBytes);
  put32(out, 0);
  put32(out, offset);
  put32(out, 40);
  put32(out, 2);
  put32(out, 1);
  put16(out, 1);
  put16(out, uint32_t(bits));
  put32(out, 3);  // BI_BITFIELDS
  put32(out, rowBytes);
  put32(out, 0);
  put32(out, 0);
  put32(out, 0);
  put32(out, 0);
  if (bits == 16) {
    for (uint32_t mask : {0xF800u, 0x07E0u, 0x001Fu}) put32(out, mask);
    put16(out, 0xF800);
    put16(out, 0x07E0);
  } else {
    for (uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu}) put32(out, mask);
    put32(out, 0x00FF0000);
    put32(out, 0x0000FF00);
  }
  return out;
}

void set32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

TEST(Win32BitmapReader, BitFieldsAndShortColourTablesRead) {
  const std::string path = tempPath("fields.bmp");
  for (int bits : {16, 32}) {
    SCOPED_TRACE(bits);
    testbmp::write(path, bitFields(bits));
    const auto image = platform::readBitmap(path.c_str());
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 1);
    EXPECT_EQ(image->bytes, (std::vector<uint8_t>{255, 0, 0, 0, 255, 0}));
  }
  // An 8-bit picture whose table holds only the two colours it uses.
  auto bytes = testbmp::encode({White, Blue, Blue, White}, 2, 2, {8, false, false});
  const size_t table = 14 + 40, rows = 8;
  std::vector<uint8_t> shortTable(bytes.begin(), bytes.begin() + long(table + 2 * 4));
  shortTable.insert(shortTable.end(), bytes.end() - long(rows), bytes.end());
  set32(shortTable, 10, uint32_t(table + 2 * 4));  // where the rows start now
  set32(shortTable, 14 + 32, 2);                   // colours used
  testbmp::write(path, shortTable);
  const auto image = platform::readBitmap(path.c_str());
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->bytes, testbmp::bottomRowFirst({White, Blue, Blue, White}, 2, 2));
  std::filesystem::remove(path);
}

TEST(Win32BitmapReader, HeadersPointingOutsideTheFileGiveNothing) {
  const auto good = testbmp::encode({Red, Green, Blue, Blue}, 2, 2, {8, false, false});
  struct Case {
    const char* name;
    size_t at;  // a 32-bit field of the file to change
    uint32_t value;
  };
  const Case cases[] = {
      {"rows start past the end", 10, 0x7FFFFFF0u},
      {"rows start inside the colour table", 10, 14 + 40 + 8},
      {"taller than the rows present", 14 + 8, 3},
      {"wider than any texture", 14 + 4, 0x00100000u},
      {"no width", 14 + 4, 0},
      {"no height", 14 + 8, 0},
      {"more colours than 8 bits index", 14 + 32, 257},
      {"run-length compressed", 14 + 16, 1},
      {"a header size of no known form", 14, 20},
      {"a header larger than the file", 14, 124},
  };
  const std::string path = tempPath("outside.bmp");
  testbmp::write(path, good);
  ASSERT_TRUE(platform::readBitmap(path.c_str()).has_value());  // the untouched file reads
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto bad = good;
    set32(bad, c.at, c.value);
    testbmp::write(path, bad);
    EXPECT_FALSE(platform::readBitmap(path.c_str()).has_value());
  }
  // A folder, and a device, in a bitmap's place.
  EXPECT_FALSE(platform::readBitmap(std::filesystem::temp_directory_path().string().c_str()));
  EXPECT_FALSE(platform::readBitmap("NUL").has_value());
  std::filesystem::remove(path);
}

}  // namespace
