// The texture library and the fixed render state, in a real GL context with
// texture.dat and its bitmaps written to a temporary current directory.
// Needs: offscreen-windows
#include "../platform/bmp_files.h"
#include "display/render_state.h"
#include "display/textures.h"
#include "platform/doubles/doubles.h"
#include "support/gl_context.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

using namespace display;
using platform::doubles::BoxRecorder;
using testbmp::Rgb;

namespace {

constexpr Rgb Red{255, 0, 0}, Blue{0, 0, 255}, White{255, 255, 255};

// Zeroing each entry after the delete matters: a stale name would be deleted again by the next
// call, when GL may have given it to another texture.
void clearTable() {
  for (uint32_t& name : TextureTable) {
    if (name != 0) glDeleteTextures(1, &name);
    name = 0;
  }
}

// GL calls a name a texture only once it has been bound, so a name that was merely generated is
// not counted.
int filledIds() {
  return int(std::count_if(std::begin(TextureTable), std::end(TextureTable),
                           [](uint32_t name) { return name != 0 && glIsTexture(name); }));
}

// A GL context, a fresh current directory and an empty texture table.
class TextureLibrary : public testsupport::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    // Deleting textures needs a current context, which is why this follows the base SetUp.
    clearTable();
    // Kept before the directory changes, because TearDown must go back there. The library opens
    // texture.dat and the bitmaps by relative name, so the current directory decides which files a
    // test sees.
    previous = std::filesystem::current_path();
    char pattern[] = "/tmp/talv_textures_XXXXXX";
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array and
    // not a pointer to a literal.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    std::filesystem::current_path(dir);
    suppressTextureMessages = true;
  }
  void TearDown() override {
    clearTable();
    suppressTextureMessages = true;
    // Leave the directory before deleting it, or the process would be left standing in a removed
    // one and later relative paths would fail.
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);
  }
  // The text goes out byte for byte, since the tests depend on exact line ends and on a missing
  // last newline. The temporary stream closes at the end of the statement, so the file is complete
  // when the library reads it.
  static void writeList(const std::string& text) { std::ofstream("texture.dat", std::ios::binary) << text; }
  static void writeBitmap(const std::string& path, Rgb colour = White) {
    testbmp::writeBmp(path, {colour, colour, colour, colour}, 2, 2);
  }

  std::filesystem::path previous, dir;
  BoxRecorder boxes;
  FailureLog shown;  // the program's way: each failure shown as it is met
};

}  // namespace

std::string bitmapName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "t%d.bmp", i);
  return name;
}

TEST_F(TextureLibrary, LinesBecomeTextureIds) {
  for (int i = 0; i < 14; ++i) writeBitmap(bitmapName(i));
  std::string fourteen;
  for (int i = 0; i < 14; ++i) fourteen += bitmapName(i) + "\n";
  std::string crlf;
  for (int i = 0; i < 3; ++i) crlf += bitmapName(i) + "\r\n";
  struct Case {
    const char* name;
    std::string list;
    int ids;
  };
  const Case cases[] = {
      {"empty list", "", 0},
      {"14 lines", fourteen, 14},
      {"14 lines, the last without newline", fourteen.substr(0, fourteen.size() - 1), 13},
      {"CR LF line ends", crlf, 3},
      {"backslash path", "data\\t0.bmp\n", 1},
  };
  std::filesystem::create_directory("data");
  writeBitmap("data/t0.bmp");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearTable();
    writeList(c.list);
    EXPECT_TRUE(loadTextureList(shown));
    EXPECT_EQ(filledIds(), c.ids);
    for (int id = 0; id < c.ids; ++id) EXPECT_NE(TextureTable[id], 0u) << id;
    EXPECT_EQ(TextureTable[c.ids], 0u);
  }
  EXPECT_TRUE(boxes.boxes().empty());  // messages suppressed, no errors
}

TEST_F(TextureLibrary, FailuresShowTheirBoxes) {
  writeBitmap("a.bmp");
  std::ofstream("broken.bmp") << "not a bitmap";
  mkfifo("pipe.bmp", 0600);              // no writer: reading it would wait for ever
  const std::string longPath(120, 'p');  // read as a 98-character piece and the rest
  std::string hundredOne;
  for (int i = 0; i < 101; ++i) hundredOne += "a.bmp\n";
  // One pixel wider than GL takes (a small file: one row); and a header
  // claiming 30000 x 30000 pixels over a few bytes, refused before any of
  // them is made.
  GLint limit = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
  ASSERT_GT(limit, 0);
  testbmp::writeBmp("wide.bmp", std::vector<Rgb>(size_t(limit) + 1, Red), limit + 1, 1);
  std::vector<uint8_t> claim = testbmp::encode({Red, Red, Red, Red}, 2, 2, {24, false, false});
  for (size_t at : {18u, 22u}) claim[at] = 0x30, claim[at + 1] = 0x75;  // 30000 a side
  testbmp::write("claim.bmp", claim);
  struct Case {
    const char* name;
    const char* list;  // null: no texture.dat
    std::string box;
    int ids;  // textures built before the failure
  };
  const Case cases[] = {
      {"no list", nullptr, "Unable to open texture.dat", 0},
      {"missing bitmap", "a.bmp\nb.bmp\n", "Unable to open b.bmp", 1},
      {"not a bitmap", "broken.bmp\n", "Unable to open broken.bmp", 0},
      {"a pipe", "a.bmp\npipe.bmp\n", "Unable to open pipe.bmp", 1},
      {"empty line", "a.bmp\n\n", "Unable to open ", 1},
      {"wider than GL takes", "a.bmp\nwide.bmp\n", "Unable to open wide.bmp", 1},
      {"sides beyond its bytes", "a.bmp\nclaim.bmp\n", "Unable to open claim.bmp", 1},
      {"long path", nullptr, "Unable to open " + longPath.substr(0, 97), 0},
      {"more than 100", nullptr, "texture.dat names more than 100 textures", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearTable();
    boxes.boxes().clear();
    std::filesystem::remove("texture.dat");
    if (c.list) writeList(c.list);
    if (std::string(c.name) == "long path") writeList(longPath + "\n");
    if (std::string(c.name) == "more than 100") writeList(hundredOne);
    EXPECT_FALSE(loadTextureList(shown));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, c.box);
    EXPECT_EQ(boxes.boxes()[0].caption, "multimedia error");
    EXPECT_EQ(boxes.boxes()[0].flags, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    EXPECT_EQ(filledIds(), c.ids);
  }
}

// With a failure log the library gives its failure back: the list's file,
// the line naming the bitmap, the kind and the box, nothing shown from a
// quiet log; a reload that fails keeps the table as it was.
TEST_F(TextureLibrary, WithALogTheFailureIsARecordWithItsLine) {
  writeBitmap("a.bmp");
  std::string hundredOne;
  for (int i = 0; i < 101; ++i) hundredOne += "a.bmp\n";
  struct Case {
    const char* name;
    const char* list;  // null: no texture.dat
    FailureKind kind;
    int32_t line;
    std::string box;
  };
  const Case cases[] = {
      {"no list", nullptr, FailureKind::TextureListUnreadable, 0, "Unable to open texture.dat"},
      {"missing bitmap", "a.bmp\nb.bmp\n", FailureKind::BitmapUnreadable, 2, "Unable to open b.bmp"},
      {"CR LF lines", "a.bmp\r\na.bmp\r\nc.bmp\r\n", FailureKind::BitmapUnreadable, 3,
       "Unable to open c.bmp"},
      {"more than 100", hundredOne.c_str(), FailureKind::TextureListTooLong, 0,
       "texture.dat names more than 100 textures"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearTable();
    boxes.boxes().clear();
    std::filesystem::remove("texture.dat");
    if (c.list) writeList(c.list);
    FailureLog log;
    log.show = false;
    EXPECT_FALSE(loadTextureList(log));
    ASSERT_EQ(log.failures.size(), 1u);
    const Failure& failure = log.failures[0];
    EXPECT_EQ(failure.kind, c.kind);
    EXPECT_EQ(failure.file, "texture.dat");
    EXPECT_EQ(failure.line, c.line);
    EXPECT_EQ(failure.text, c.box);
    EXPECT_EQ(failure.caption, "multimedia error");
    EXPECT_EQ(failure.flags, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    EXPECT_TRUE(failure.endsShow);
    EXPECT_TRUE(boxes.boxes().empty());
  }

  clearTable();
  writeList("a.bmp\n");
  ASSERT_TRUE(loadTextureList(shown));
  const uint32_t kept = TextureTable[0];
  writeList("a.bmp\nb.bmp\n");
  FailureLog log;
  log.show = false;
  EXPECT_FALSE(reloadTextureList(log));
  ASSERT_EQ(log.failures.size(), 1u);
  EXPECT_EQ(log.failures[0].line, 2);
  EXPECT_EQ(TextureTable[0], kept);
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(TextureLibrary, InformationBoxesWhenNotSuppressed) {
  writeBitmap("a.bmp");
  writeList("a.bmp\na.bmp\n");
  suppressTextureMessages = false;
  EXPECT_TRUE(loadTextureList(shown));
  ASSERT_EQ(boxes.boxes().size(), 3u);
  EXPECT_EQ(boxes.boxes()[0].text, "number of textures found: 2");
  EXPECT_EQ(boxes.boxes()[1].text, "a.bmp");
  EXPECT_EQ(boxes.boxes()[2].text, "a.bmp");
  for (const auto& box : boxes.boxes()) {
    EXPECT_EQ(box.caption, "multimedia info");
    EXPECT_EQ(box.flags, platform::MB_OK | platform::MB_ICONEXCLAMATION);
  }
}

TEST_F(TextureLibrary, TextureShowsThePictureTheRightWayUp) {
  // Top row red, bottom row blue. Odd widths give rows of odd byte length,
  // which GL's default unpack alignment of 4 would misread; widths and
  // heights that are not powers of two are rescaled on the way.
  const std::pair<int, int> sizes[] = {{3, 2}, {5, 2}, {4, 2}, {3, 4}, {6, 6}};
  for (const auto& [width, height] : sizes) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    clearTable();
    std::vector<Rgb> picture;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) picture.push_back(y < height / 2 ? Red : Blue);
    testbmp::writeBmp("card.bmp", picture, width, height);
    writeList("card.bmp\n");
    ASSERT_TRUE(loadTextureList(shown));
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4);  // restored after the upload

    // The texture over the whole view, texture t = 0 at the bottom.
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    bindTexture(0);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
    glFinish();
    // Away from the middle and the wrapped edges, the view shows the rows.
    for (int x : {10, 400, 790}) {
      const auto top = testsupport::readPixel(x, 450);
      const auto bottom = testsupport::readPixel(x, 150);
      EXPECT_EQ(top, (std::array<uint8_t, 4>{255, 0, 0, 255})) << x;
      EXPECT_EQ(bottom, (std::array<uint8_t, 4>{0, 0, 255, 255})) << x;
    }
  }
}

TEST_F(TextureLibrary, RenderStateIsSetOnlyAfterTheLibraryLoaded) {
  EXPECT_FALSE(initRenderState(shown));  // no texture.dat
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));

  writeList("");
  ASSERT_TRUE(initRenderState(shown));
  for (GLenum on : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_2D, GL_DEPTH_TEST})
    EXPECT_TRUE(glIsEnabled(on)) << on;
  for (GLenum off : {GL_FOG, GL_BLEND, GL_LIGHTING}) EXPECT_FALSE(glIsEnabled(off)) << off;
  auto integer = [](GLenum what) {
    GLint v = 0;
    glGetIntegerv(what, &v);
    return v;
  };
  auto real = [](GLenum what) {
    GLfloat v = 0;
    glGetFloatv(what, &v);
    return v;
  };
  EXPECT_EQ(integer(GL_SHADE_MODEL), GL_SMOOTH);
  GLint genMode = 0;
  glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &genMode);
  EXPECT_EQ(genMode, GL_SPHERE_MAP);
  glGetTexGeniv(GL_T, GL_TEXTURE_GEN_MODE, &genMode);
  EXPECT_EQ(genMode, GL_SPHERE_MAP);
  EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_LEQUAL);
  EXPECT_EQ(integer(GL_BLEND_SRC), GL_SRC_ALPHA);
  EXPECT_EQ(integer(GL_BLEND_DST), GL_ONE);
  EXPECT_EQ(integer(GL_FOG_MODE), GL_LINEAR);
  EXPECT_EQ(real(GL_FOG_START), -10.0f);
  EXPECT_EQ(real(GL_FOG_END), 1.0f);  // left to the timeline
  EXPECT_EQ(real(GL_FOG_DENSITY), 1.0f);
  EXPECT_EQ(integer(GL_FOG_HINT), GL_DONT_CARE);
  GLfloat fog[4], clear[4];
  glGetFloatv(GL_FOG_COLOR, fog);
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  EXPECT_EQ(std::vector<float>(fog, fog + 4), (std::vector<float>{0, 0, 0, 1}));
  EXPECT_EQ(std::vector<float>(clear, clear + 4), (std::vector<float>{0, 0, 0, 0.5f}));
  EXPECT_EQ(real(GL_DEPTH_CLEAR_VALUE), 1.0f);
  GLint envMode = 0;
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
  EXPECT_EQ(envMode, GL_MODULATE);
  // What the test fixture does not reset, put back for later tests.
  glShadeModel(GL_SMOOTH);
  glFogf(GL_FOG_START, 0.0f);
}
