// The one bitmap decoder against SDL's BMP loader, which the Linux build
// read bitmaps with before it and whose pictures the golden frames hold:
// for every form the systems' readers all took, the same RGB rows to the
// byte. Linux only (SDL is the Linux build's own library). Where they
// parted (run-length rows, colour tables larger than their bits index,
// headers pointing outside the file) bitmap_test.cpp holds the decoder's rule.
// Needs: sdl
#include "bmp_files.h"
#include "platform/platform.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using testbmp::Rgb;

// What SDL's loader gives for the file: RGB rows, bottom row first.
std::vector<uint8_t> sdlPicture(const std::string& path, int& width, int& height) {
  const std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> loaded(SDL_LoadBMP(path.c_str()),
                                                                    SDL_FreeSurface);
  if (!loaded) return {};
  const std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> rgb(
      SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGB24, 0), SDL_FreeSurface);
  if (!rgb) return {};
  width = rgb->w;
  height = rgb->h;
  std::vector<uint8_t> bytes(size_t(width) * size_t(height) * 3);
  for (int row = 0; row < height; ++row)
    std::memcpy(&bytes[size_t(height - 1 - row) * size_t(width) * 3],
                static_cast<const uint8_t*>(rgb->pixels) + size_t(row) * size_t(rgb->pitch),
                size_t(width) * 3);
  return bytes;
}

void set32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

TEST(BitmapAgreement, EveryFormTheReadersAllTookGivesSdlsPicture) {
  // Colours that show every rounding: all 256 levels spread over the channels.
  const int width = 7, height = 5;  // odd: every depth's rows are padded
  std::vector<Rgb> many, few, two;
  for (int i = 0; i < width * height; ++i) {
    many.push_back({uint8_t(i * 37), uint8_t(i * 91 + 5), uint8_t(255 - i * 13)});
    few.push_back(i % 3 == 0 ? Rgb{250, 10, 90} : i % 3 == 1 ? Rgb{0, 128, 255} : Rgb{33, 66, 99});
    two.push_back(i % 2 == 0 ? Rgb{250, 10, 90} : Rgb{0, 128, 255});
  }
  struct Case {
    const char* name;
    testbmp::Form form;
    uint32_t headerBytes;  // written over the 40 of an info header; 0 leaves it
  };
  const Case cases[] = {
      {"1-bit", {1, false, false}, 0},
      {"4-bit", {4, false, false}, 0},
      {"8-bit", {8, false, false}, 0},
      {"16-bit 5-5-5", {16, false, false}, 0},
      {"24-bit", {24, false, false}, 0},
      {"32-bit", {32, false, false}, 0},
      {"8-bit top-down", {8, false, true}, 0},
      {"24-bit top-down", {24, false, true}, 0},
      {"16-bit top-down", {16, false, true}, 0},
      {"4-bit core", {4, true, false}, 0},
      {"8-bit core", {8, true, false}, 0},
      {"24-bit core", {24, true, false}, 0},
      {"24-bit, a V4 header's size", {24, false, false}, 108},
      {"32-bit, a V5 header's size", {32, false, false}, 124},
  };
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("talv_bitmap_agreement_" + std::to_string(::getpid()) + ".bmp"))
                               .string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Rgb>& picture = c.form.bits == 1 ? two : c.form.bits <= 8 ? few : many;
    std::vector<uint8_t> bytes = testbmp::encode(picture, width, height, c.form);
    if (c.headerBytes) set32(bytes, 14, c.headerBytes);
    testbmp::write(path, bytes);
    int sdlWidth = 0, sdlHeight = 0;
    const std::vector<uint8_t> expected = sdlPicture(path, sdlWidth, sdlHeight);
    ASSERT_FALSE(expected.empty()) << SDL_GetError();
    const auto image = platform::readBitmap(path.c_str());
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, sdlWidth);
    EXPECT_EQ(image->height, sdlHeight);
    EXPECT_EQ(image->bytes, expected);
  }
  std::filesystem::remove(path);
}

}  // namespace
