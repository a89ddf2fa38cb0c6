// loader.h - the scene description loader's keyword reader, value helpers,
// keyword codes and process-wide switches. Scene::load itself is declared in
// scene/scene.h.
//
// A scene file is text (CR LF reads as LF), one KEYWORD=VALUE entry a line,
// read until "EOF", an unrecognised keyword or the end of the file. Keyword
// parts and values hold at most SceneTextLimit characters: a longer keyword
// is unrecognised, a longer value is cut and the rest of its line consumed.
// Paths (the scene file's own and FILENAME values) are mapped with
// platform::mapPath before use. A checker may observe every entry a load
// reads (setSceneLoadObserver); the program never does. Loading never ends
// the process itself; a bad 3DS file named by FILENAME does, through
// Scene::import3ds. Loading with a failure log (scene.h) puts every warning
// there, each with the file and the line its keyword starts on, and gives a
// bad 3DS file's failure back instead of ending.
// Depends on platform/text_file.h, platform.h (boxes, GL context query) and
// failure/failure.h.
#pragma once

#include "platform/text_file.h"

#include <cstdint>

namespace scene {

// Codes returned by readSceneKeyword.
enum SceneKeyword : int32_t {
  KeywordUnrecognised = 0,
  KeywordTextureMapping = 1,  // "TEXTUREMAPPING": a SHADING value
  KeywordEnvMapping = 2,      // "ENVMAPPING": a SHADING value
  KeywordFlare = 3,           // "FLARE": a SHADING value
  KeywordEof = 99,
  KeywordFilename = 100,
  KeywordScaleValue = 101,
  KeywordLights = 102,
  KeywordFog = 103,
  KeywordShading = 104,
  KeywordVortex = 105,
  KeywordCullFace = 106,
  KeywordOmni = 107,
  KeywordSpot = 108,
  KeywordCameraPosition = 109,
  KeywordCameraTarget = 110,
  KeywordTextureId = 111,
  KeywordMagnetic = 112,
  KeywordAddMagnet = 113,
  KeywordBlend = 114,
  KeywordCullBack = 115,
  KeywordFogValue = 116,
};

// What follows a keyword and how the loader reads it.
enum class SceneValueKind {
  None,         // no value: EOF, and a mapping keyword as an entry of its own (no effect)
  MappingMode,  // SHADING: a mapping keyword up to '=' or the line end, read as a keyword
  Path,         // FILENAME: the rest of the line, a 3DS file's path
  Number,       // the rest of the line as "%f"
  Integer,      // the rest of the line as "%d"
  Switch,       // the rest of the line, ON or OFF (parseOnOff)
  FourNumbers,  // the rest of the line as "%f,%f,%f,%f" over the load's scratch quadruple
};

struct SceneKeywordInfo {
  const char* name;      // as written, upper case
  int32_t code;          // its SceneKeyword code
  SceneValueKind value;  // what follows it
};

// Every keyword of a scene file. The loader recognises a keyword by this
// table, reads and converts its value by the kind, and a checker judges the
// value by the same kind.
constexpr SceneKeywordInfo SceneKeywords[] = {
    {.name = "EOF", .code = KeywordEof, .value = SceneValueKind::None},
    {.name = "FILENAME", .code = KeywordFilename, .value = SceneValueKind::Path},
    {.name = "SCALEVALUE", .code = KeywordScaleValue, .value = SceneValueKind::Number},
    {.name = "LIGHTS", .code = KeywordLights, .value = SceneValueKind::Switch},
    {.name = "FOG", .code = KeywordFog, .value = SceneValueKind::Switch},
    {.name = "SHADING", .code = KeywordShading, .value = SceneValueKind::MappingMode},
    {.name = "VORTEX", .code = KeywordVortex, .value = SceneValueKind::Switch},
    {.name = "CULLFACE", .code = KeywordCullFace, .value = SceneValueKind::Switch},
    {.name = "OMNI", .code = KeywordOmni, .value = SceneValueKind::FourNumbers},
    {.name = "SPOT", .code = KeywordSpot, .value = SceneValueKind::FourNumbers},
    {.name = "CAMERAPOSITION", .code = KeywordCameraPosition, .value = SceneValueKind::FourNumbers},
    {.name = "CAMERATARGET", .code = KeywordCameraTarget, .value = SceneValueKind::FourNumbers},
    {.name = "TEXTUREID", .code = KeywordTextureId, .value = SceneValueKind::Integer},
    {.name = "MAGNETIC", .code = KeywordMagnetic, .value = SceneValueKind::Switch},
    {.name = "ADDMAGNET", .code = KeywordAddMagnet, .value = SceneValueKind::FourNumbers},
    {.name = "BLEND", .code = KeywordBlend, .value = SceneValueKind::Switch},
    {.name = "CULLBACK", .code = KeywordCullBack, .value = SceneValueKind::Switch},
    {.name = "FOGVALUE", .code = KeywordFogValue, .value = SceneValueKind::Number},
    {.name = "TEXTUREMAPPING", .code = KeywordTextureMapping, .value = SceneValueKind::None},
    {.name = "ENVMAPPING", .code = KeywordEnvMapping, .value = SceneValueKind::None},
    {.name = "FLARE", .code = KeywordFlare, .value = SceneValueKind::None},
};

// The kind of value a keyword code takes; None for KeywordUnrecognised.
constexpr SceneValueKind sceneValueKind(int32_t code) {
  for (const SceneKeywordInfo& keyword : SceneKeywords)
    if (keyword.code == code) return keyword.value;
  return SceneValueKind::None;
}

constexpr int SceneTextLimit = 99;       // characters of a keyword part or a value
constexpr int32_t SceneLineLimit = 256;  // the entry of the process that ends its load

// When on, an unrecognised keyword is reported in a warning box. On; nothing
// in the program turns it off.
extern bool SceneErrorSwitch;

// Entries processed by every load of the process, from 1; shown as the line
// number of the warning and never reset between files. When entry number
// SceneLineLimit is processed its load ends there, once per process.
extern int32_t SceneLineCounter;

// Reads a keyword up to '=' or LF (consumed) or the end of the file and
// returns its code. An unrecognised one gives the warning box (while
// SceneErrorSwitch is on), loses the rest of its line (the whole next line
// when it ended at an LF) and returns KeywordUnrecognised.
int32_t readSceneKeyword(platform::TextFile& stream);

// Reads the rest of the line (the LF consumed, not stored) into buffer,
// which holds SceneTextLimit + 1 chars; characters beyond the limit are
// consumed and dropped.
void readLineRest(platform::TextFile& stream, char* buffer);

// True when text's second character is 'N' ("ON"); shorter texts are off.
bool parseOnOff(const char* text);

// The value conversions of the loader: "%d" (leading white space skipped,
// trailing text ignored, out-of-range values saturate), "%f", and
// "%f,%f,%f,%f". Each returns how many fields it stored; a field it could
// not convert keeps its previous value.
int parseInteger(const char* text, int32_t& out);
int parseNumber(const char* text, float& out);
int parseFourNumbers(const char* text, float (&out)[4]);

// ---- Observing a load (content checks) ------------------------------------
//
// Off unless a checker installs an observer: the program never does, and
// with none installed a load behaves exactly as described above.

struct Scene;

// How a load converted one entry's value, with the conversions above: what
// it stored and what of the text it left unread, so a checker judges the
// value without converting it again.
struct SceneValueRead {
  int fields = 0;              // fields stored: 0 or 1 (one number, TEXTUREID), 0 to 4 (four numbers)
  float numbers[4] = {};       // one number in [0]; four numbers as the scratch quadruple then holds them
                               // (a field not stored keeps the previous line's value)
  int32_t integer = 0;         // TEXTUREID: the id stored (out-of-range values saturated)
  bool on = false;             // the ON/OFF entries: the switch as read
  const char* left = nullptr;  // the text after the last field when every field was stored; null when
                               // one was not, and for the ON/OFF entries, which convert no field
};

// One entry as Scene::load read it.
struct SceneEntry {
  Scene* scene = nullptr;    // the scene being loaded
  int32_t line = 0;          // line of the file on which the keyword starts, from 1
  int32_t number = 0;        // SceneLineCounter as the entry was read (its warning's number)
  int32_t code = 0;          // SceneKeyword code; KeywordUnrecognised ends the load
  const char* keyword = "";  // the keyword as read (at most SceneTextLimit characters)
  int keywordEnd = 0;        // what ended the keyword: '=', '\n' or EOF
  const char* value = "";    // the value as read; for SHADING the mapping keyword; "" if none
  int valueEnd = 0;          // what ended the value: '\n', '=' (a SHADING value) or EOF
  bool valueCut = false;     // the value was longer than SceneTextLimit and was cut
  int32_t valueCode = 0;     // SHADING: the code its value gave; otherwise 0
  float scale = 1.0f;        // FILENAME: the pending scale the import uses
  SceneValueRead read;       // how the load converted the value (number, id and switch entries)
};

// Called for every entry Scene::load reads (the EOF entry and the
// unrecognised one that ends a load included), after its value is read and
// converted (SceneEntry::read, what the action then uses) and before its
// action. Returning false keeps a FILENAME entry's 3DS file from
// being imported (the pending settings are still handed out); for other
// entries the result is ignored.
using SceneEntryObserver = bool (*)(const SceneEntry& entry, void* context);
struct SceneLoadObserver {
  SceneEntryObserver entry = nullptr;  // null: nothing is reported
  void* context = nullptr;             // handed to entry unchanged
};
// Installs an observer (an empty one removes it); returns the previous one.
SceneLoadObserver setSceneLoadObserver(const SceneLoadObserver& observer);

}  // namespace scene
