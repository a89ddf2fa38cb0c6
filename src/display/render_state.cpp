// render_state.cpp - the fixed GL state and the texture library.
//
// texture.dat is read as Windows text mode reads it (CR LF as LF), in
// pieces of at most 98 characters the way fgets with a 99-character buffer
// reads: a piece that ends at the end of the file without a newline is not
// a line, and each line loses its last character (its newline).
#include "display/render_state.h"

#include "display/textures.h"
#include "platform/text_file.h"

#include "fixedgl/gl.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace display {

using namespace platform;

bool suppressTextureMessages = true;
const float fogColour[4] = {0.0f, 0.0f, 0.0f, 1.0f};

namespace {

constexpr float FogStart = -10.0f;

void infoBox(const char* text) {
  if (!suppressTextureMessages) showMessageBox(text, "multimedia info", MB_OK | MB_ICONEXCLAMATION);
}
void reportError(FailureLog& log, FailureKind kind, int32_t line, std::string text) {
  reportFailure(log, {kind, TextureListPath, line, std::move(text), "multimedia error",
                      MB_OK | MB_ICONEXCLAMATION, true});
}

// The power of two nearest to a side, ties upward (3 gives 4, 6 gives 8),
// no larger than GL's limit: the size gluBuild2DMipmaps picks itself.
GLint powerOfTwoSide(GLint side, GLint limit) {
  GLint p = 1;
  while (p <= side / 2) p *= 2;
  if (side * 2 >= p * 3) p *= 2;
  while (p > limit && p > 1) p /= 2;
  return p;
}

// Builds the mipmapped texture for one image; false when a side is beyond
// GL's limit (GLU would scale such an image down through buffers sized in
// its int arithmetic, which overflows) or GLU refuses it.
bool buildTexture(uint32_t name, const RgbImage& image) {
  GLint limit = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
  if (image.width > limit || image.height > limit) return false;
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  // The image's rows have no gap bytes; GL's default alignment of 4 would
  // read rows of odd byte length from the wrong place and past the end.
  GLint unpack = 4, pack = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
  glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // gluBuild2DMipmaps rescales other sizes to powers of two itself, but
  // this GLU loses the last row when only the width changes; rescaling
  // with gluScaleImage first leaves it nothing to rescale.
  const GLint width = powerOfTwoSide(image.width, limit);
  const GLint height = powerOfTwoSide(image.height, limit);
  GLint result = 0;
  if (width == image.width && height == image.height) {
    result = gluBuild2DMipmaps(GL_TEXTURE_2D, 3, width, height, GL_RGB, GL_UNSIGNED_BYTE, image.bytes.data());
  } else {
    std::vector<uint8_t> scaled(size_t(width) * size_t(height) * 3);
    result = gluScaleImage(GL_RGB, image.width, image.height, GL_UNSIGNED_BYTE, image.bytes.data(), width,
                           height, GL_UNSIGNED_BYTE, scaled.data());
    if (result == 0)
      result = gluBuild2DMipmaps(GL_TEXTURE_2D, 3, width, height, GL_RGB, GL_UNSIGNED_BYTE, scaled.data());
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, unpack);
  glPixelStorei(GL_PACK_ALIGNMENT, pack);
  return result == 0;
}

}  // namespace

bool readTextureListLine(TextFile& file, char (&buffer)[TextureLineChars + 1]) {
  if (!file.gets(buffer, sizeof buffer)) return false;
  const size_t length = std::strlen(buffer);
  return (length > 0 && buffer[length - 1] == '\n') || length == TextureLineChars;
}

std::string textureListFile() { return mapPath(TextureListPath); }

std::optional<RgbImage> loadBitmap(const char* path) {
  // Checked first so that the reader never reports a missing file itself;
  // the reader opens it the same checked way.
  if (!openContentFile(path)) return std::nullopt;
  return readBitmap(path);
}

namespace {

// Builds one texture per line of texture.dat into table (MaxTextures
// names), its failure reported to the log; false at the first failure, the
// names made so far left in table.
bool buildTextureList(uint32_t* table, FailureLog& log) {
  TextFile list;
  if (!list.open(textureListFile().c_str())) {
    reportError(log, FailureKind::TextureListUnreadable, 0, "Unable to open texture.dat");
    return false;
  }
  char line[TextureLineChars + 1];
  // Counted no further than one line past the limit: such a list is refused
  // anyway, and a file of endless lines is not read to its end.
  int count = 0;
  while (count <= MaxTextures && readTextureListLine(list, line)) ++count;
  list.close();

  char text[100];
  std::snprintf(text, sizeof text, "number of textures found: %d", count);
  infoBox(text);
  if (count > MaxTextures) {
    reportError(log, FailureKind::TextureListTooLong, 0, "texture.dat names more than 100 textures");
    return false;
  }
  if (count > 0) glGenTextures(count, table);

  if (!list.open(textureListFile().c_str())) {  // gone since the count
    reportError(log, FailureKind::TextureListUnreadable, 0, "Unable to open texture.dat");
    return false;
  }
  int32_t fileLine = 1;  // line of the file the next read starts on
  for (int i = 0; i < count; ++i) {
    const int32_t lineOfRead = fileLine;
    if (!readTextureListLine(list, line)) line[0] = '\0';  // shortened since the count: names nothing
    const size_t length = std::strlen(line);
    if (length > 0 && line[length - 1] == '\n') ++fileLine;
    if (length > 0) line[length - 1] = '\0';
    infoBox(line);
    const std::string path = mapPath(line);
    const std::optional<RgbImage> image = loadBitmap(path.c_str());
    if (!image || !buildTexture(table[i], *image)) {
      char message[TextureLineChars + 20];
      std::snprintf(message, sizeof message, "Unable to open %s", line);
      reportError(log, FailureKind::BitmapUnreadable, lineOfRead, message);
      return false;
    }
  }
  return true;
}

void deleteTextures(uint32_t* table) {
  for (int i = 0; i < MaxTextures; ++i)
    if (table[i] != 0) {
      const GLuint name = table[i];
      glDeleteTextures(1, &name);
      table[i] = 0;
    }
}

}  // namespace

bool loadTextureList(FailureLog& log) { return buildTextureList(TextureTable, log); }

bool reloadTextureList(FailureLog& log) {
  uint32_t fresh[MaxTextures] = {};
  if (!buildTextureList(fresh, log)) {
    deleteTextures(fresh);
    return false;
  }
  deleteTextures(TextureTable);
  std::memcpy(TextureTable, fresh, sizeof fresh);
  return true;
}

bool initRenderState(FailureLog& log) {
  if (!loadTextureList(log)) return false;
  glShadeModel(GL_SMOOTH);
  glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  glEnable(GL_TEXTURE_GEN_S);
  glEnable(GL_TEXTURE_GEN_T);
  glEnable(GL_TEXTURE_2D);
  glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glFogi(GL_FOG_MODE, GL_LINEAR);
  glFogfv(GL_FOG_COLOR, fogColour);
  glFogf(GL_FOG_DENSITY, 1.0f);
  glHint(GL_FOG_HINT, GL_DONT_CARE);
  glFogf(GL_FOG_START, FogStart);
  return true;
}

}  // namespace display
