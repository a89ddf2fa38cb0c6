// loader.cpp - Scene::load and the keyword reader.
//
// Some keywords act on the scene at once (lights, magnets, camera, lighting
// and fog switches, the fog end); the others change pending mesh settings
// that every later FILENAME line hands, after importing its 3DS file, to the
// scene's k-th mesh, k counting the FILENAME lines before it in this load.
// Settings persist until changed. Four-number lines parse into one scratch
// quadruple per load, so a field that does not parse keeps the previous
// line's value. A number that does not parse keeps its target as it was.
#include "scene/loader.h"

#include "platform/platform.h"
#include "scene/scene.h"

#include <GL/gl.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace scene {

bool SceneErrorSwitch = true;
int32_t SceneLineCounter = 1;

namespace {

struct KeywordName {
  const char* text;
  int32_t code;
};

constexpr KeywordName Keywords[] = {
    {"EOF", KeywordEof},
    {"FILENAME", KeywordFilename},
    {"SCALEVALUE", KeywordScaleValue},
    {"LIGHTS", KeywordLights},
    {"FOG", KeywordFog},
    {"SHADING", KeywordShading},
    {"VORTEX", KeywordVortex},
    {"CULLFACE", KeywordCullFace},
    {"OMNI", KeywordOmni},
    {"SPOT", KeywordSpot},
    {"CAMERAPOSITION", KeywordCameraPosition},
    {"CAMERATARGET", KeywordCameraTarget},
    {"TEXTUREID", KeywordTextureId},
    {"MAGNETIC", KeywordMagnetic},
    {"ADDMAGNET", KeywordAddMagnet},
    {"BLEND", KeywordBlend},
    {"CULLBACK", KeywordCullBack},
    {"FOGVALUE", KeywordFogValue},
    {"TEXTUREMAPPING", KeywordTextureMapping},
    {"ENVMAPPING", KeywordEnvMapping},
    {"FLARE", KeywordFlare},
};

// The mesh settings that FILENAME lines hand out; one set per load.
struct PendingSettings {
  float scale = 1.0f;                  // passed to Scene::import3ds
  int32_t mappingMode = geometry::TextureMapping;
  int32_t textureId = 0;               // index into the texture table, stored as read
  bool vortex = false;
  bool cullFace = false;
  bool cullBack = true;
  bool magnetic = false;
  bool blend = false;
};

// "%d": leading white space skipped, trailing text ignored; false (target
// unchanged) when no number is there. Out-of-range values saturate.
bool parseInteger(const char* text, int32_t& out) {
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text, &end, 10);
  if (end == text) return false;
  out = value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : int32_t(value);
  return true;
}

bool parseNumber(const char* text, float& out) { return std::sscanf(text, "%f", &out) == 1; }

void giveSettings(const PendingSettings& settings, geometry::Mesh& mesh) {
  mesh.mappingMode = geometry::MappingMode(settings.mappingMode);
  mesh.textureId = settings.textureId;
  mesh.vortex = settings.vortex;
  mesh.cullFace = settings.cullFace;
  mesh.cullBack = settings.cullBack;
  mesh.magnetic = settings.magnetic;
  mesh.blend = settings.blend;
}

bool isRegularFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

int32_t readSceneKeyword(platform::TextFile& stream) {
  char text[SceneTextLimit + 1];
  int used = 0;
  bool overlong = false;
  for (int c; (c = stream.getc()) != EOF && c != '=' && c != '\n';) {
    if (used < SceneTextLimit)
      text[used++] = char(c);
    else
      overlong = true;
  }
  if (!overlong) {
    for (const KeywordName& keyword : Keywords)
      if (std::strlen(keyword.text) == std::size_t(used) && std::memcmp(keyword.text, text, used) == 0)
        return keyword.code;
  }
  if (SceneErrorSwitch) {
    char message[64];
    std::snprintf(message, sizeof message, "no valid attrib found (line %d)", SceneLineCounter);
    platform::showMessageBox(message, "scenefile error", platform::MB_OK | platform::MB_ICONWARNING);
  }
  for (int c; (c = stream.getc()) != EOF && c != '\n';) {
  }
  return KeywordUnrecognised;
}

void readLineRest(platform::TextFile& stream, char* buffer) {
  int used = 0;
  for (int c; (c = stream.getc()) != EOF && c != '\n';)
    if (used < SceneTextLimit) buffer[used++] = char(c);
  buffer[used] = '\0';
}

bool parseOnOff(const char* text) { return text[0] != '\0' && text[1] == 'N'; }

void Scene::load(const char* path) {
  PendingSettings pending;
  std::size_t k = 0;  // FILENAME lines processed so far in this load
  float scratch[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  char value[SceneTextLimit + 1];

  // Only a regular file is read: a device or pipe might never end.
  const std::string mapped = platform::mapPath(path);
  platform::TextFile stream;
  if (!isRegularFile(mapped) || !stream.open(mapped.c_str())) {
    platform::showMessageBox("scenefile not found", "scenefile error",
                             platform::MB_OK | platform::MB_ICONWARNING);
    return;
  }

  for (;;) {
    const int32_t code = readSceneKeyword(stream);
    if (code == KeywordEof || code == KeywordUnrecognised) break;

    switch (code) {
      case KeywordFilename: {
        readLineRest(stream, value);
        import3ds(platform::mapPath(value).c_str(), pending.scale);
        if (k < meshes.size()) giveSettings(pending, *meshes[k]);  // no k-th mesh: nowhere to go
        ++k;
        break;
      }
      case KeywordScaleValue:
        readLineRest(stream, value);
        parseNumber(value, pending.scale);
        break;
      case KeywordFogValue: {
        readLineRest(stream, value);
        float fogEnd;
        if (parseNumber(value, fogEnd) && platform::glContextCurrent()) glFogf(GL_FOG_END, fogEnd);
        break;
      }
      case KeywordTextureId:
        readLineRest(stream, value);
        parseInteger(value, pending.textureId);
        break;
      case KeywordLights:
      case KeywordFog:
      case KeywordVortex:
      case KeywordCullFace:
      case KeywordMagnetic:
      case KeywordBlend:
      case KeywordCullBack: {
        readLineRest(stream, value);
        const bool on = parseOnOff(value);
        if (code == KeywordLights) lightingEnabled = on;
        if (code == KeywordFog) fogEnabled = on;
        if (code == KeywordVortex) pending.vortex = on;
        if (code == KeywordCullFace) pending.cullFace = on;
        if (code == KeywordMagnetic) pending.magnetic = on;
        if (code == KeywordBlend) pending.blend = on;
        if (code == KeywordCullBack) pending.cullBack = on;
        break;
      }
      case KeywordShading:
        pending.mappingMode = readSceneKeyword(stream);
        break;
      case KeywordOmni:
      case KeywordSpot:
      case KeywordAddMagnet:
      case KeywordCameraPosition:
      case KeywordCameraTarget: {
        readLineRest(stream, value);
        std::sscanf(value, "%f,%f,%f,%f", &scratch[0], &scratch[1], &scratch[2], &scratch[3]);
        const float x = scratch[0], y = scratch[1], z = scratch[2], w = scratch[3];
        if (code == KeywordOmni) addOmniLight(x, y, z, w);
        if (code == KeywordSpot) addSpotLight(x, y, z, w);
        if (code == KeywordAddMagnet) addMagnet(x, y, z, w);
        if (code == KeywordCameraPosition) camera.position.set(x, y, z, w);
        if (code == KeywordCameraTarget) camera.target.set(x, y, z, 0.0f);  // w read, 0 stored
        break;
      }
      default:  // TEXTUREMAPPING, ENVMAPPING, FLARE as entries: no effect
        break;
    }

    const int32_t entry = SceneLineCounter;
    if (SceneLineCounter < INT32_MAX) ++SceneLineCounter;
    if (entry == SceneLineLimit) break;
  }
}

}  // namespace scene
