// loader.cpp - Scene::load and the keyword reader.
//
// Some keywords act on the scene at once (lights, magnets, camera, lighting
// and fog switches, the fog end); the others change pending mesh settings
// that every later FILENAME line hands, after importing its 3DS file, to the
// scene's k-th mesh, k counting the FILENAME lines before it in this load.
// Settings persist until changed. Four-number lines parse into one scratch
// quadruple per load, so a field that does not parse keeps the previous
// line's value. A number that does not parse keeps its target as it was.
//
// The load counts the line ends it consumes only to tell an observer where
// an entry stands; with no observer installed nothing is reported and the
// count changes nothing.
#include "scene/loader.h"

#include "platform/platform.h"
#include "scene/scene.h"

#include "fixedgl/gl.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace scene {

bool SceneErrorSwitch = true;
int32_t SceneLineCounter = 1;

namespace {

// A keyword is found by its name and acts by its code: each is in the table once.
constexpr bool keywordsDistinct() {
  for (const SceneKeywordInfo& a : SceneKeywords)
    for (const SceneKeywordInfo& b : SceneKeywords)
      if (&a != &b && (a.code == b.code || std::string_view(a.name) == std::string_view(b.name)))
        return false;
  return true;
}
static_assert(keywordsDistinct(), "a keyword's name and code are the table's once");

// The mesh settings that FILENAME lines hand out; one set per load.
struct PendingSettings {
  float scale = 1.0f;  // passed to Scene::import3ds
  int32_t mappingMode = geometry::TextureMapping;
  int32_t textureId = 0;  // index into the texture table, stored as read
  bool vortex = false;
  bool cullFace = false;
  bool cullBack = true;
  bool magnetic = false;
  bool blend = false;
};

void giveSettings(const PendingSettings& settings, geometry::Mesh& mesh) {
  mesh.mappingMode = geometry::MappingMode(settings.mappingMode);
  mesh.textureId = settings.textureId;
  mesh.vortex = settings.vortex;
  mesh.cullFace = settings.cullFace;
  mesh.cullBack = settings.cullBack;
  mesh.magnetic = settings.magnetic;
  mesh.blend = settings.blend;
}

// The line ends a load has consumed, so an entry can be given its line.
struct LineCount {
  int32_t line = 1;  // line of the next character, from 1
  void consumed(int end) {
    if (end == '\n' && line < INT32_MAX) ++line;
  }
};

// One keyword as read: its code, its text and what ended it.
struct KeywordRead {
  int32_t code = KeywordUnrecognised;
  char text[SceneTextLimit + 1] = {};
  int end = EOF;  // '=', '\n' or EOF
};

// An unrecognised keyword's warning goes to the log, placed in `file` at
// the line the keyword starts on (0 without a line count).
KeywordRead readKeyword(platform::TextFile& stream, LineCount* lines, display::FailureLog& log,
                        const std::string& file) {
  KeywordRead read;
  const int32_t startLine = lines ? lines->line : 0;
  int used = 0;
  bool overlong = false;
  int c;
  while ((c = stream.getc()) != EOF && c != '=' && c != '\n') {
    if (used < SceneTextLimit)
      read.text[used++] = char(c);
    else
      overlong = true;
  }
  read.text[used] = '\0';
  read.end = c;
  if (lines) lines->consumed(c);
  if (!overlong) {
    for (const SceneKeywordInfo& keyword : SceneKeywords)
      if (std::strlen(keyword.name) == std::size_t(used) &&
          std::memcmp(keyword.name, read.text, std::size_t(used)) == 0) {
        read.code = keyword.code;
        return read;
      }
  }
  if (SceneErrorSwitch) {
    char message[64];
    std::snprintf(message, sizeof message, "no valid attrib found (line %d)", SceneLineCounter);
    display::reportFailure(log, {display::FailureKind::SceneKeywordUnknown, file, startLine, message,
                                 "scenefile error", platform::MB_OK | platform::MB_ICONWARNING, false});
  }
  while ((c = stream.getc()) != EOF && c != '\n') {
  }
  if (lines) lines->consumed(c);
  return read;
}

// readLineRest, also telling what ended the line ('\n' or EOF) and whether
// characters beyond the limit were dropped.
int readRest(platform::TextFile& stream, char* buffer, bool* cut) {
  int used = 0;
  bool dropped = false;
  int c;
  while ((c = stream.getc()) != EOF && c != '\n') {
    if (used < SceneTextLimit)
      buffer[used++] = char(c);
    else
      dropped = true;
  }
  buffer[used] = '\0';
  if (cut) *cut = dropped;
  return c;
}

// Entries whose value is the rest of their line.
bool takesLineValue(SceneValueKind kind) {
  return kind != SceneValueKind::None && kind != SceneValueKind::MappingMode;
}

// The switch an ON/OFF entry sets: the scene's own or a pending mesh setting.
bool* switchOf(int32_t code, Scene& scene, PendingSettings& pending) {
  switch (code) {
    case KeywordLights: return &scene.lightingEnabled;
    case KeywordFog: return &scene.fogEnabled;
    case KeywordVortex: return &pending.vortex;
    case KeywordCullFace: return &pending.cullFace;
    case KeywordMagnetic: return &pending.magnetic;
    case KeywordBlend: return &pending.blend;
    case KeywordCullBack: return &pending.cullBack;
    default: return nullptr;
  }
}

SceneLoadObserver loadObserver;

// The conversions, each also telling where it stopped reading (`left`,
// set only when every field was stored).
int convertInteger(const char* text, int32_t& out, const char*& left) {
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text, &end, 10);
  if (end == text) return 0;
  out = value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : int32_t(value);
  left = end;
  return 1;
}

int convertNumber(const char* text, float& out, const char*& left) {
  int used = 0;
  if (std::sscanf(text, "%f%n", &out, &used) != 1) return 0;
  left = text + used;
  return 1;
}

int convertFourNumbers(const char* text, float (&out)[4], const char*& left) {
  int used = 0;
  const int stored = std::sscanf(text, "%f,%f,%f,%f%n", &out[0], &out[1], &out[2], &out[3], &used);
  if (stored == 4) left = text + used;
  return stored < 0 ? 0 : stored;  // EOF: an empty text stores nothing
}

// The value of an entry converted as its keyword's kind takes it; the
// four-number entries start from the load's scratch quadruple.
SceneValueRead convertValue(SceneValueKind kind, const char* value, const float (&scratch)[4]) {
  SceneValueRead read;
  switch (kind) {
    case SceneValueKind::Number: read.fields = convertNumber(value, read.numbers[0], read.left); break;
    case SceneValueKind::Integer: read.fields = convertInteger(value, read.integer, read.left); break;
    case SceneValueKind::Switch: read.on = parseOnOff(value); break;
    case SceneValueKind::FourNumbers:
      std::copy(scratch, scratch + 4, read.numbers);
      read.fields = convertFourNumbers(value, read.numbers, read.left);
      break;
    case SceneValueKind::None:
    case SceneValueKind::MappingMode:
    case SceneValueKind::Path: break;
  }
  return read;
}

}  // namespace

int parseInteger(const char* text, int32_t& out) {
  const char* left = nullptr;
  return convertInteger(text, out, left);
}

int parseNumber(const char* text, float& out) {
  const char* left = nullptr;
  return convertNumber(text, out, left);
}

int parseFourNumbers(const char* text, float (&out)[4]) {
  const char* left = nullptr;
  return convertFourNumbers(text, out, left);
}

SceneLoadObserver setSceneLoadObserver(const SceneLoadObserver& observer) {
  const SceneLoadObserver previous = loadObserver;
  loadObserver = observer;
  return previous;
}

int32_t readSceneKeyword(platform::TextFile& stream) {
  display::FailureLog shown;
  return readKeyword(stream, nullptr, shown, std::string()).code;
}

void readLineRest(platform::TextFile& stream, char* buffer) { readRest(stream, buffer, nullptr); }

bool parseOnOff(const char* text) { return text[0] != '\0' && text[1] == 'N'; }

display::Failure Scene::load(const char* path, display::FailureLog& log) {
  PendingSettings pending;
  std::size_t k = 0;  // FILENAME lines processed so far in this load
  float scratch[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  char value[SceneTextLimit + 1];
  LineCount lines;

  // Only a regular file is read: a device or pipe might never end.
  const std::string mapped = platform::mapPath(path);
  platform::TextFile stream;
  if (!stream.open(mapped.c_str())) {
    display::reportFailure(log, {display::FailureKind::SceneFileUnreadable, mapped, 0, "scenefile not found",
                                 "scenefile error", platform::MB_OK | platform::MB_ICONWARNING, false});
    return {};  // the scene stays empty and the show goes on
  }

  for (;;) {
    SceneEntry entry;
    entry.scene = this;
    entry.line = lines.line;
    entry.number = SceneLineCounter;
    const KeywordRead keyword = readKeyword(stream, &lines, log, mapped);
    const int32_t code = keyword.code;
    const SceneValueKind kind = sceneValueKind(code);
    entry.code = code;
    entry.keyword = keyword.text;
    entry.keywordEnd = keyword.end;

    // The value: the rest of the line, or for SHADING a mapping keyword.
    value[0] = '\0';
    KeywordRead mapping;
    if (kind == SceneValueKind::MappingMode) {
      mapping = readKeyword(stream, &lines, log, mapped);
      pending.mappingMode = mapping.code;
      entry.value = mapping.text;
      entry.valueEnd = mapping.end;
      entry.valueCode = mapping.code;
    } else if (takesLineValue(kind)) {
      entry.valueEnd = readRest(stream, value, &entry.valueCut);
      lines.consumed(entry.valueEnd);
      entry.value = value;
    }
    entry.scale = pending.scale;
    entry.read = convertValue(kind, value, scratch);
    const bool act = loadObserver.entry ? loadObserver.entry(entry, loadObserver.context) : true;

    if (code == KeywordEof || code == KeywordUnrecognised) break;

    switch (kind) {
      case SceneValueKind::Path: {
        if (act) {
          const display::Failure failure = import3ds(platform::mapPath(value).c_str(), pending.scale, log);
          if (failure) return failure;  // the program ends here: no setting goes anywhere
        }
        if (k < meshes.size()) giveSettings(pending, meshes[k]);  // no k-th mesh: nowhere to go
        ++k;
        break;
      }
      case SceneValueKind::Number:
        if (!entry.read.fields) break;
        if (code == KeywordScaleValue) pending.scale = entry.read.numbers[0];
        if (code == KeywordFogValue && platform::glContextCurrent())
          glFogf(GL_FOG_END, entry.read.numbers[0]);
        break;
      case SceneValueKind::Integer:
        if (entry.read.fields) pending.textureId = entry.read.integer;  // TEXTUREID, the one whole number
        break;
      case SceneValueKind::Switch:
        if (bool* target = switchOf(code, *this, pending)) *target = entry.read.on;
        break;
      case SceneValueKind::FourNumbers: {
        std::copy(entry.read.numbers, entry.read.numbers + 4, scratch);  // fields not stored kept theirs
        const float x = scratch[0], y = scratch[1], z = scratch[2], w = scratch[3];
        if (code == KeywordOmni) addOmniLight(x, y, z, w);
        if (code == KeywordSpot) addSpotLight(x, y, z, w);
        if (code == KeywordAddMagnet) addMagnet(x, y, z, w);
        if (code == KeywordCameraPosition) camera.position.set(x, y, z, w);
        if (code == KeywordCameraTarget) camera.target.set(x, y, z, 0.0f);  // w read, 0 stored
        break;
      }
      case SceneValueKind::MappingMode:  // SHADING: done above
      case SceneValueKind::None:         // TEXTUREMAPPING, ENVMAPPING, FLARE as entries: no effect
        break;
    }

    const int32_t number = SceneLineCounter;
    if (SceneLineCounter < INT32_MAX) ++SceneLineCounter;
    if (number == SceneLineLimit) break;
  }
  return {};
}

}  // namespace scene
