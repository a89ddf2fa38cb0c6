// common_test.cpp - the tools' shared parts: the PNG writer in each layout it
// takes, read back; the pictures it refuses; the FreeType wrapper's glyphs.
// No GL and no window: these parts need neither.
#include "common/font.h"
#include "common/picture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A scratch folder of this test program's own, removed at the end.
struct Scratch {
  fs::path folder = fs::temp_directory_path() / ("talv_common_tests-" + std::to_string(getpid()));
  Scratch() { fs::create_directories(folder); }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  std::string path(const std::string& name) const { return (folder / name).string(); }
};

// A 3 x 2 picture with every pixel different.
common::Picture sample() {
  common::Picture picture = common::blankPicture(3, 2, 0, 0, 0);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      uint8_t* p = picture.pixel(x, y);
      p[0] = uint8_t(40 * x + 10);
      p[1] = uint8_t(100 * y + 5);
      p[2] = uint8_t(200 - 30 * x - 50 * y);
    }
  return picture;
}

}  // namespace

TEST(PngWriter, EachLayoutReadsBackAsWritten) {
  Scratch scratch;
  const common::Picture picture = sample();
  std::string error;

  // RGB, to a path and to an open file: the same picture either way.
  ASSERT_TRUE(common::writePng(scratch.path("rgb.png"), picture, error)) << error;
  std::FILE* file = std::fopen(scratch.path("stdio.png").c_str(), "wb");
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(common::writePng(file, picture, error)) << error;
  std::fclose(file);
  for (const char* name : {"rgb.png", "stdio.png"}) {
    common::Picture read;
    ASSERT_TRUE(common::readPng(scratch.path(name), read, error)) << error;
    EXPECT_EQ(read.width, 3);
    EXPECT_EQ(read.height, 2);
    EXPECT_EQ(read.rgb, picture.rgb) << name;
  }

  // RGBA: opaque pixels keep their colour, clear ones read as black.
  std::vector<uint8_t> rgba;
  for (int i = 0; i < 6; ++i) {
    const uint8_t* p = &picture.rgb[size_t(i) * 3];
    rgba.insert(rgba.end(), {p[0], p[1], p[2], uint8_t(i % 2 ? 0 : 255)});
  }
  common::PngPixels pixels;
  pixels.width = 3;
  pixels.height = 2;
  pixels.layout = common::PngLayout::Rgba;
  pixels.pixels = rgba.data();
  ASSERT_TRUE(common::writePng(scratch.path("rgba.png"), pixels, error)) << error;
  common::Picture read;
  ASSERT_TRUE(common::readPng(scratch.path("rgba.png"), read, error)) << error;
  for (int i = 0; i < 6; ++i)
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(read.rgb[size_t(i) * 3 + size_t(c)], i % 2 ? 0 : picture.rgb[size_t(i) * 3 + size_t(c)])
          << "pixel " << i;

  // Palette: each index shows its entry.
  const uint8_t palette[] = {255, 0, 0, 0, 255, 0, 0, 0, 255};
  const uint8_t indices[] = {0, 1, 2, 2, 1, 0};
  pixels.layout = common::PngLayout::Palette;
  pixels.pixels = indices;
  pixels.palette = palette;
  pixels.paletteSize = 3;
  ASSERT_TRUE(common::writePng(scratch.path("palette.png"), pixels, error)) << error;
  ASSERT_TRUE(common::readPng(scratch.path("palette.png"), read, error)) << error;
  for (int i = 0; i < 6; ++i)
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(read.rgb[size_t(i) * 3 + size_t(c)], palette[indices[i] * 3 + c]) << "pixel " << i;
}

TEST(PngWriter, RefusesWhatIsNoPictureAndWritesNothing) {
  Scratch scratch;
  const uint8_t bytes[12] = {};
  const uint8_t palette[3] = {1, 2, 3};
  struct Case {
    const char* what;
    common::PngPixels pixels;
  };
  const Case cases[] = {
      {"no size", {0, 0, common::PngLayout::Rgb, bytes, nullptr, 0}},
      {"a negative width", {-2, 2, common::PngLayout::Rgb, bytes, nullptr, 0}},
      {"no pixels", {2, 2, common::PngLayout::Rgb, nullptr, nullptr, 0}},
      {"a palette without entries", {2, 2, common::PngLayout::Palette, bytes, palette, 0}},
      {"a palette over 256 entries", {2, 2, common::PngLayout::Palette, bytes, palette, 257}},
      {"a palette that is not there", {2, 2, common::PngLayout::Palette, bytes, nullptr, 1}},
  };
  for (const Case& c : cases) {
    const std::string path = scratch.path("refused.png");
    std::string error;
    EXPECT_FALSE(common::writePng(path, c.pixels, error)) << c.what;
    EXPECT_EQ(error, "no picture to write to " + path) << c.what;
    EXPECT_FALSE(fs::exists(path)) << c.what;
  }
  // A picture whose bytes do not match its size.
  common::Picture mismatched = common::blankPicture(4, 4, 9, 9, 9);
  mismatched.rgb.resize(10);
  std::string error;
  EXPECT_FALSE(common::writePng(scratch.path("short.png"), mismatched, error));
  EXPECT_FALSE(fs::exists(scratch.path("short.png")));
  EXPECT_FALSE(common::writePng(static_cast<std::FILE*>(nullptr), sample(), error));
  // A folder that is not there: said with the path.
  const std::string nowhere = scratch.path("no-such-folder/picture.png");
  EXPECT_FALSE(common::writePng(nowhere, sample(), error));
  EXPECT_EQ(error.rfind("cannot write " + nowhere + ": ", 0), 0u) << error;
  // Reading what is not a PNG.
  common::Picture read;
  EXPECT_FALSE(common::readPng(scratch.path("absent.png"), read, error));
  EXPECT_EQ(error.rfind("cannot read ", 0), 0u) << error;
}

TEST(Font, GlyphsComeFromTheFontAndTheSqueezeNarrowsThem) {
  const std::string file = std::string(common::FontDirectory) + "DejaVuSans.ttf";
  common::Font wide, narrow;
  std::string error;
  ASSERT_TRUE(common::openFont(file, 32, 1.0, wide, error)) << error;
  ASSERT_TRUE(common::openFont(file, 32, 0.5, narrow, error)) << error;
  EXPECT_GT(wide.ascender, 0);
  EXPECT_LT(wide.descender, 0);

  common::Glyph m, n;
  ASSERT_TRUE(common::renderGlyph(wide, 'M', m));
  ASSERT_GT(m.rows, 0);
  ASSERT_GT(m.width, 0);
  int covered = 0;
  for (int i = 0; i < m.rows * m.pitch; ++i) covered += m.coverage[i] > 0;
  EXPECT_GT(covered, m.rows);  // ink, not an empty box
  const long wideAdvance = m.advance;
  const int wideWidth = m.width;
  ASSERT_TRUE(common::renderGlyph(narrow, 'M', n));
  EXPECT_LT(n.width, wideWidth);
  EXPECT_LT(n.advance, wideAdvance);
  EXPECT_EQ(n.rows, m.rows);  // height as designed
}

TEST(Font, WhatCannotBeHadIsSaid) {
  common::Font font;
  std::string error;
  EXPECT_FALSE(common::openFont("/nonexistent/font.ttf", 16, 1.0, font, error));
  EXPECT_EQ(error, "cannot load the font /nonexistent/font.ttf (Debian package fonts-dejavu-core)");
  // A font that never opened renders nothing.
  common::Glyph glyph;
  EXPECT_FALSE(common::renderGlyph(font, 'A', glyph));
}
