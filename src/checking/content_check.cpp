// content_check.cpp - the content check: texture list and bitmaps, the seven
// scene files with their meshes, the cards, the music, the triangle budget.
//
// The scene files are loaded in the program's order with the loader's
// process-wide entry count starting where the program starts it, so the
// entry limit falls where it would in the program. The loader reports every
// entry to an observer here; before a FILENAME entry imports its mesh file,
// the observer tries the file with the 3DS reader in a scratch scene, the
// reader giving its failure back as a value, and keeps a refused file from
// the real import, so the rest of the scene file is still read. The readers
// report into quiet failure logs: nothing is shown.
#include "checking/content_check.h"

#include "display/failure.h"
#include "display/render_state.h"
#include "display/textures.h"
#include "driver/clock.h"
#include "driver/content.h"
#include "driver/runner.h"
#include "driver/timeline.h"
#include "geometry/check_3ds.h"
#include "platform/music_scan.h"
#include "platform/platform.h"
#include "platform/text_file.h"
#include "scene/loader.h"
#include "scene/scene.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace checking {
namespace {

using platform::TextFile;

// The cards and sprites the timeline draws by texture id, with what they are.
struct TimelineTexture {
  int id;
  const char* use;
};
constexpr TimelineTexture TimelineTextures[] = {
    {driver::CloudTextureId, "the sprite of the particle clouds and spot-light glows"},
    {driver::FadeCard, "the fade card at each segment start"},
    {driver::TitleCard, "the title card of segment 1"},
    {driver::LandscapeCard, "the overlay card of segment 2"},
    {driver::BackgroundCard, "the background card of segment 4"},
    {driver::FrontCard, "the front card of segment 4"},
    {driver::GlowCard, "the overlay card of segments 6 and 7"},
    {driver::ClosingCard, "the closing card of segment 8"},
};

constexpr int SegmentOfNeeds[] = {1, 4, 6, 7};  // the segments of driver::TimelineNeeds, in order

constexpr int BitmapHeaderBytes = 26;     // file header and the size fields of either info header
constexpr int CoreHeaderSize = 12;        // BITMAPCOREHEADER: 16-bit sides
constexpr int BitmapFileHeaderSize = 14;  // 'BM', file size, reserved, pixel offset
constexpr int InfoHeaderSize = 40;        // BITMAPINFOHEADER, the smallest with 32-bit sides
constexpr int V5HeaderSize = 124;         // BITMAPV5HEADER: may place a colour profile after the pixels
constexpr uint32_t BitmapRgb = 0, BitmapBitfields = 3, BitmapAlphaBitfields = 6;  // uncompressed forms

// ---- What the check changes, given back ---------------------------------

// Everything process-wide the check changes, given back on destruction.
struct CheckScope {
  CheckScope()
      : audio(platform::setAudioBackend(platform::systemAudio())),
        entryCount(scene::SceneLineCounter),
        errorSwitch(scene::SceneErrorSwitch) {
    scene::SceneLineCounter = 1;  // where the program starts it
    scene::SceneErrorSwitch = true;
    previousFolder = platform::currentFolder();
  }
  ~CheckScope() {
    // When the folder we came from is gone there is nothing better to do.
    if (!previousFolder.empty()) platform::enterFolder(previousFolder.c_str());
    scene::setSceneLoadObserver({});
    scene::SceneLineCounter = entryCount;
    scene::SceneErrorSwitch = errorSwitch;
    platform::setAudioBackend(audio);
  }
  CheckScope(const CheckScope&) = delete;
  CheckScope& operator=(const CheckScope&) = delete;

  platform::AudioBackend audio;
  int32_t entryCount;
  bool errorSwitch;
  std::string previousFolder;
};

// A log the readers report into without showing anything.
display::FailureLog quietLog() {
  display::FailureLog log;
  log.show = false;
  return log;
}

// ---- Small helpers ----------------------------------------------------------

enum class FileState { Regular, Missing, NotRegular, Unreadable };

FileState fileState(const std::string& path) {
  const platform::FileInfo info = platform::fileInfo(path.c_str());
  if (info.kind == platform::FileKind::Missing) return FileState::Missing;
  if (info.kind != platform::FileKind::Regular) return FileState::NotRegular;
  if (!info.readable) return FileState::Unreadable;
  return FileState::Regular;
}

const char* fileStateText(FileState state) {
  switch (state) {
    case FileState::Missing: return "missing";
    case FileState::NotRegular: return "not a regular file";
    case FileState::Unreadable: return "not readable";
    default: return "readable";
  }
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

bool isPowerOfTwo(int32_t side) { return side > 0 && (side & (side - 1)) == 0; }

uint32_t le32(const unsigned char* b) {
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// The picture size a Windows bitmap's header announces, read before the
// bitmap reader is let at the file so that a hostile size is never
// allocated. Nothing when the header is not a bitmap header.
std::optional<std::pair<int64_t, int64_t>> announcedBitmapSize(const std::string& path) {
  const platform::ContentFile file = platform::openContentFile(path.c_str());
  unsigned char b[BitmapHeaderBytes];
  if (!file || std::fread(b, 1, sizeof b, file.get()) != sizeof b || b[0] != 'B' || b[1] != 'M')
    return std::nullopt;
  if (le32(b + 14) == CoreHeaderSize)
    return std::make_pair(int64_t(b[18] | b[19] << 8), int64_t(b[20] | b[21] << 8));
  const int64_t width = int32_t(le32(b + 18)), height = int32_t(le32(b + 22));
  return std::make_pair(width < 0 ? -width : width, height < 0 ? -height : height);
}

// Where a bitmap's header and its pixel bytes disagree: a bit count no
// bitmap has; pixel bytes fewer than the header's sides and bit count need
// (the reader refuses it) or a whole row or more beyond them (the reader
// takes the bytes for other pixels, as when a 24-bit picture is labelled
// 8-bit); pixels said to start inside the header or palette. "" when they
// fit, or when the header is one whose pixel bytes cannot be told
// (compressed forms, not a bitmap at all).
std::string bitmapMisfit(const std::string& path) {
  const platform::ContentFile file = platform::openContentFile(path.c_str());
  unsigned char b[BitmapFileHeaderSize + V5HeaderSize] = {};
  const int64_t fileBytes = file ? platform::openFileBytes(file.get()) : -1;
  if (fileBytes < 0) return "";
  const std::size_t got = std::fread(b, 1, sizeof b, file.get());
  const uint32_t headerSize = le32(b + BitmapFileHeaderSize);
  if (got < std::size_t(BitmapFileHeaderSize + CoreHeaderSize) || b[0] != 'B' || b[1] != 'M') return "";
  if (headerSize != CoreHeaderSize &&
      (headerSize < InfoHeaderSize || got < BitmapFileHeaderSize + InfoHeaderSize))
    return "";
  const bool core = headerSize == CoreHeaderSize;
  const int64_t width = core ? int64_t(b[18] | b[19] << 8) : int64_t(int32_t(le32(b + 18)));
  const int64_t height = core ? int64_t(b[20] | b[21] << 8) : int64_t(int32_t(le32(b + 22)));
  const int bits = core ? b[24] | b[25] << 8 : b[28] | b[29] << 8;
  const uint32_t compression = core ? BitmapRgb : le32(b + 30);
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return "its header gives " + std::to_string(bits) + " bits a pixel, which no bitmap has";
  if (compression != BitmapRgb && compression != BitmapBitfields && compression != BitmapAlphaBitfields)
    return "";
  if (width <= 0 || height == 0)
    return "its header gives a size of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
  const int64_t rowBytes = (width * bits + 31) / 32 * 4;  // rows are padded to 4 bytes
  const int64_t needed = rowBytes * (height < 0 ? -height : height);
  const int64_t offset = le32(b + 10);
  int64_t held = fileBytes - offset;
  if (headerSize >= V5HeaderSize && got >= std::size_t(BitmapFileHeaderSize + V5HeaderSize)) {
    const int64_t profileAt = BitmapFileHeaderSize + int64_t(le32(b + BitmapFileHeaderSize + 112));
    const int64_t profileBytes = le32(b + BitmapFileHeaderSize + 116);
    if (profileBytes > 0 && profileAt >= offset) held -= profileBytes;  // the profile is not pixels
  }
  // The pixels follow the headers, the colour masks of a bitfields bitmap
  // with the smallest info header, and the palette of one of 8 bits or fewer.
  int64_t headersEnd = BitmapFileHeaderSize + int64_t(headerSize);
  if (headerSize == InfoHeaderSize && compression != BitmapRgb)
    headersEnd += compression == BitmapAlphaBitfields ? 16 : 12;
  int64_t paletteEnd = headersEnd;
  if (bits <= 8) {
    const uint32_t used = core ? 0 : le32(b + 46);
    paletteEnd += int64_t(used == 0 ? 1u << bits : used) * (core ? 3 : 4);
  }
  const std::string inside =
      "its pixels are said to start at byte " + std::to_string(offset) + ", inside its ";
  if (offset < headersEnd) return inside + "header (which ends at byte " + std::to_string(headersEnd) + ")";
  if (held < needed || held - needed >= rowBytes)
    return "its header announces " + std::to_string(width) + " x " +
           std::to_string(height < 0 ? -height : height) + " pixels at " + std::to_string(bits) + " bits, " +
           std::to_string(needed) + " bytes of pixels, and the file holds " +
           std::to_string(held < 0 ? 0 : held) + " from byte " + std::to_string(offset);
  if (offset < paletteEnd) return inside + "palette (which ends at byte " + std::to_string(paletteEnd) + ")";
  return "";
}

// ---- Texture list -----------------------------------------------------------

void checkBitmap(ContentReport& report, int32_t line, int32_t id, const std::string& listed) {
  const std::string path = platform::mapPath(listed.c_str());
  auto problem = [&](bool warning, const std::string& message) {
    report.problems.push_back({display::TextureListPath, line, warning, message, id});
  };
  if (listed.empty()) {
    problem(false, "empty line: names no bitmap, and the program stops at start-up (\"Unable to open \")");
    return;
  }
  const FileState state = fileState(path);
  if (state == FileState::NotRegular) {  // never opened: a pipe or device might not end
    problem(false, path + " is " + fileStateText(state) +
                       ": the program stops at start-up (\"Unable to open " + listed + "\")");
    return;
  }
  const auto announced = announcedBitmapSize(path);
  if (announced && (announced->first > TextureSideLimit || announced->second > TextureSideLimit)) {
    problem(false, path + " is " + std::to_string(announced->first) + " x " +
                       std::to_string(announced->second) + " pixels, larger than GL's limit of " +
                       std::to_string(TextureSideLimit) + " on a side");
    return;
  }
  const std::optional<platform::RgbImage> image = display::loadBitmap(path.c_str());
  const std::string misfit = state == FileState::Regular ? bitmapMisfit(path) : std::string();
  if (!image) {
    const std::string why = state != FileState::Regular ? std::string(" is ") + fileStateText(state)
                            : misfit.empty()            ? " does not decode as a Windows bitmap (BMP)"
                                             : " does not decode as a Windows bitmap (BMP): " + misfit;
    problem(false, path + why + ": the program stops at start-up (\"Unable to open " + listed + "\")");
    return;
  }
  if (!misfit.empty()) {
    problem(false, path + ": " + misfit + ": the program takes the bytes for other pixels");
    return;
  }
  if (image->width > TextureSideLimit || image->height > TextureSideLimit) {
    problem(false, path + " is " + std::to_string(image->width) + " x " + std::to_string(image->height) +
                       " pixels, larger than GL's limit of " + std::to_string(TextureSideLimit) +
                       " on a side");
  } else if (!isPowerOfTwo(image->width) || !isPowerOfTwo(image->height)) {
    problem(true,
            path + " is " + std::to_string(image->width) + " x " + std::to_string(image->height) +
                " pixels, not a power of two on each side: the program rescales it (softer, slower start)");
  }
}

void checkTextureList(ContentReport& report) {
  const char* listPath = display::TextureListPath;
  const FileState state = fileState(listPath);
  TextFile list;
  if (state == FileState::NotRegular || !list.open(listPath)) {
    report.problems.push_back(
        {listPath, 0, false,
         std::string(fileStateText(state == FileState::Regular ? FileState::Unreadable : state)) +
             ": the program stops at start-up (\"Unable to open texture.dat\")"});
    return;
  }
  struct Listed {
    int32_t line;       // line of the file the piece starts on
    std::string piece;  // as the program reads it, line end included
    bool overlong;      // part of a line longer than one read takes
  };
  std::vector<Listed> lines;
  char buffer[display::TextureLineChars + 1];
  int32_t fileLine = 1;
  bool continuing = false;  // the previous piece was a full buffer without a line end
  // One piece past the limit tells that the list is too long; reading on
  // would only keep more of a file that may be endless.
  while (lines.size() <= std::size_t(display::MaxTextures)) {
    buffer[0] = '\0';
    const bool counted = display::readTextureListLine(list, buffer);
    const std::size_t length = std::strlen(buffer);
    const bool ended = length > 0 && buffer[length - 1] == '\n';
    if (!counted) {
      if (length > 0)
        report.problems.push_back(
            {listPath, fileLine, false, "the last line has no line end: the program does not read it"});
      break;
    }
    const bool full = !ended;  // a read that filled the buffer
    if (full && !continuing)
      report.problems.push_back(
          {listPath, fileLine, false,
           "line longer than " + std::to_string(display::TextureLineChars - 1) +
               " characters: the program reads it in pieces, each as a line of its own"});
    lines.push_back({fileLine, buffer, full || continuing});
    continuing = full;
    if (ended) ++fileLine;
  }
  report.textureLines = int(lines.size());
  if (report.textureLines > display::MaxTextures)
    report.problems.push_back({listPath, lines[display::MaxTextures].line, false,
                               "more than " + std::to_string(display::MaxTextures) +
                                   " lines: the program refuses the list at start-up (\"texture.dat names "
                                   "more than 100 textures\")",
                               display::MaxTextures});
  for (std::size_t id = 0; id < lines.size(); ++id) {
    const Listed& entry = lines[id];
    if (entry.overlong) continue;  // reported once above
    std::string path = entry.piece;
    if (!path.empty()) path.pop_back();  // the line end, as the program drops it
    checkBitmap(report, entry.line, int32_t(id), path);
  }
}

void checkTimelineTextures(ContentReport& report) {
  if (report.textureLines < 0) return;  // the list itself is already reported
  for (const TimelineTexture& texture : TimelineTextures)
    if (texture.id >= report.textureLines)
      report.problems.push_back({display::TextureListPath, 0, false,
                                 "texture id " + std::to_string(texture.id) + " (" + texture.use +
                                     ") has no line: the show draws nothing there"});
}

// ---- Scene files ------------------------------------------------------------

// A FILENAME entry and the meshes its import added.
struct MeshFileEntry {
  int32_t line;
  std::string path;       // mapped
  std::size_t firstMesh;  // meshes of the scene before its import
  bool refused;           // the 3DS reader refused it; a placeholder mesh stands in
  bool broken;            // its chunk structure is at fault (reported with the entry)
};

struct SceneWatch {
  std::string path;  // the scene file, mapped
  ContentReport* report = nullptr;
  std::vector<MeshFileEntry> meshFiles;
  int lights = 0;
  int32_t limitLine = 0;  // the line of the process's last entry, when it fell in this file
  int32_t stopLine = 0;   // the line of the unrecognised keyword that ended the load; 0 none

  void problem(int32_t line, bool warning, const std::string& message) {
    report->problems.push_back({path, line, warning, message});
  }
};

bool hasBlankOrLowerCase(const char* text, bool& blank, bool& lower) {
  blank = lower = false;
  for (const char* c = text; *c; ++c) {
    if (std::isspace(static_cast<unsigned char>(*c))) blank = true;
    if (std::islower(static_cast<unsigned char>(*c))) lower = true;
  }
  return blank || lower;
}

bool onlyBlanks(const char* text) {
  for (; *text; ++text)
    if (!std::isspace(static_cast<unsigned char>(*text))) return false;
  return true;
}

std::string shortNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// A number value as the loader converts it ("%f"): the problem when the
// program reads it otherwise than written, or stores what draws nothing.
void checkNumber(SceneWatch& watch, const scene::SceneEntry& entry, const std::string& keyword,
                 const char* afterwards) {
  float number = 0.0f;
  int used = 0;
  const std::string value = quoted(entry.value);
  if (std::sscanf(entry.value, "%f%n", &number, &used) != 1)
    watch.problem(entry.line, false,
                  keyword + " value " + value + " is not a number: the program keeps the previous value");
  else if (!std::isfinite(number))
    watch.problem(entry.line, false,
                  keyword + " value " + value + " is not a finite number (it reads as " +
                      shortNumber(number) + "): " + afterwards);
  else if (!onlyBlanks(entry.value + used))
    watch.problem(entry.line, false,
                  keyword + " value " + value + " has text after its number: the program reads it as " +
                      shortNumber(number));
}

void reportUnrecognised(SceneWatch& watch, const scene::SceneEntry& entry) {
  const std::string stop = ": the program shows a warning box and reads no further in this file";
  if (entry.keyword[0] == '\0' && entry.keywordEnd == EOF) {
    watch.problem(0, false, "no EOF line at the end" + stop.substr(0, stop.find(" and reads")));
    return;
  }
  watch.stopLine = entry.line;
  if (entry.keyword[0] == '\0') {
    watch.problem(entry.line, false, "blank line" + stop);
    return;
  }
  std::string hint;
  bool blank, lower;
  if (hasBlankOrLowerCase(entry.keyword, blank, lower))
    hint = blank ? " (no blank is allowed in a keyword or before its '=')" : " (keywords are upper case)";
  watch.problem(entry.line, false, "unrecognised keyword " + quoted(entry.keyword) + hint + stop);
}

void checkShading(SceneWatch& watch, const scene::SceneEntry& entry) {
  using namespace scene;
  if (entry.valueCode == KeywordTextureMapping || entry.valueCode == KeywordEnvMapping ||
      entry.valueCode == KeywordFlare)
    return;
  const std::string modes = " (TEXTUREMAPPING, ENVMAPPING or FLARE)";
  if (entry.valueCode == KeywordUnrecognised) {
    watch.problem(entry.line, false,
                  "SHADING value " + quoted(entry.value) + " is not a mapping mode" + modes +
                      ": the program shows a warning box, gives mode 0" +
                      (entry.valueEnd == '\n' ? " and skips the next line unread" : ""));
    return;
  }
  watch.problem(entry.line, false,
                "SHADING value " + quoted(entry.value) + " is a keyword, not a mapping mode" + modes +
                    ": the meshes draw as triangles with whatever texture generation the mesh before left");
}

// Tries a mesh file with the 3DS reader; false, reported, when the program
// would end on it. A file the reader takes is walked by its chunks too, and
// every place where the reader reads it otherwise than written is an error;
// `broken` tells whether there was one.
bool tryMeshFile(SceneWatch& watch, const scene::SceneEntry& entry, const std::string& path, bool& broken) {
  broken = false;
  const FileState state = fileState(path);
  if (state == FileState::NotRegular) {  // never opened: a pipe or device might not end
    watch.problem(
        entry.line, false,
        path + " is " + fileStateText(state) + ": the program ends at start-up (\"cannot open 3ds-file\")");
    return false;
  }
  display::FailureLog log = quietLog();
  scene::Scene scratch;
  const display::Failure failure = scratch.import3ds(path.c_str(), entry.scale, log);
  const geometry::Check3ds structure = geometry::check3dsFile(path.c_str());
  if (!failure) {
    for (const std::string& fault : structure.faults) watch.problem(entry.line, false, path + ": " + fault);
    broken = !structure.faults.empty();
    return true;
  }
  if (failure.kind == display::FailureKind::MeshFileNot3ds)
    watch.problem(entry.line, false,
                  path + " is " + geometry::first3dsProblem(structure) + ": the program ends at start-up");
  else
    watch.problem(entry.line, false,
                  path + " is " + fileStateText(state == FileState::Regular ? FileState::Unreadable : state) +
                      ": the program ends at start-up (\"" + failure.text + "\")");
  return false;
}

bool observeEntry(const scene::SceneEntry& entry, void* context) {
  using namespace scene;
  SceneWatch& watch = *static_cast<SceneWatch*>(context);
  const int32_t code = entry.code;
  if (code == KeywordUnrecognised) {
    reportUnrecognised(watch, entry);
    return true;
  }
  if (code == KeywordEof) return true;
  if (entry.number == SceneLineLimit) watch.limitLine = entry.line;
  if (code == KeywordShading) {
    checkShading(watch, entry);
    return true;
  }
  if (code < KeywordFilename) return true;  // TEXTUREMAPPING, ENVMAPPING, FLARE alone: no effect

  const std::string keyword = entry.keyword;
  const std::string value = entry.value;
  if (entry.keywordEnd != '=')
    watch.problem(entry.line, false,
                  "no '=' after " + keyword + ": the program takes the next line as its value");
  if (entry.valueCut)
    watch.problem(entry.line, false,
                  "value longer than " + std::to_string(SceneTextLimit) +
                      " characters: the program keeps the first " + std::to_string(SceneTextLimit));

  switch (code) {
    case KeywordFilename: {
      const std::string path = platform::mapPath(entry.value);
      bool broken = false;
      const bool accepted = tryMeshFile(watch, entry, path, broken);
      watch.meshFiles.push_back({entry.line, path, entry.scene->meshes.size(), !accepted, broken});
      // A refused file stands in as one empty mesh, so the settings of
      // the lines after it go to the meshes they were meant for.
      if (!accepted) entry.scene->meshes.push_back(geometry::Mesh{});
      if (!accepted) entry.scene->meshCount = int32_t(entry.scene->meshes.size());
      return accepted;
    }
    case KeywordScaleValue:
      checkNumber(watch, entry, keyword,
                  "the program scales the meshes after it by that, and they vanish from the picture");
      return true;
    case KeywordFogValue: checkNumber(watch, entry, keyword, "a fog end that is no distance"); return true;
    case KeywordTextureId: {
      int32_t id = 0;
      char* end = nullptr;
      std::strtoll(entry.value, &end, 10);  // where the loader's conversion stops
      if (parseInteger(entry.value, id) == 0) {
        watch.problem(
            entry.line, false,
            "TEXTUREID value " + quoted(value) + " is not a whole number: the program keeps the previous id");
      } else if (!onlyBlanks(end)) {
        watch.problem(entry.line, false,
                      "TEXTUREID value " + quoted(value) +
                          " is not a whole number: the program reads it as " + std::to_string(id));
      } else if (watch.report->textureLines >= 0 && (id < 0 || id >= watch.report->textureLines)) {
        watch.problem(entry.line, false,
                      "TEXTUREID " + std::to_string(id) + " has no line in texture.dat (it lists " +
                          std::to_string(watch.report->textureLines) + "): meshes with it draw untextured");
      }
      return true;
    }
    case KeywordLights:
    case KeywordFog:
    case KeywordVortex:
    case KeywordCullFace:
    case KeywordMagnetic:
    case KeywordBlend:
    case KeywordCullBack:
      if (value != "ON" && value != "OFF")
        watch.problem(entry.line, false,
                      keyword + " value " + quoted(value) +
                          " is neither ON nor OFF: the program reads it as " +
                          (parseOnOff(entry.value) ? "ON" : "OFF"));
      return true;
    case KeywordOmni:
    case KeywordSpot:
    case KeywordAddMagnet:
    case KeywordCameraPosition:
    case KeywordCameraTarget: {
      float numbers[4] = {0.0f, 0.0f, 0.0f, 0.0f};
      int used = 0;
      // The loader's "%f,%f,%f,%f", and where it stopped reading.
      const int stored = std::max(0, std::sscanf(entry.value, "%f,%f,%f,%f%n", &numbers[0], &numbers[1],
                                                 &numbers[2], &numbers[3], &used));
      // CAMERATARGET reads its fourth number and stores 0 in its place.
      const int checked = code == KeywordCameraTarget ? std::min(stored, 3) : stored;
      const bool finite = std::all_of(numbers, numbers + checked, [](float n) { return std::isfinite(n); });
      if (stored < 4)
        watch.problem(entry.line, false,
                      keyword + " value " + quoted(value) + " gives " + std::to_string(stored) +
                          " of its four numbers x,y,z,w (commas, no blank before a comma): the rest keep the "
                          "previous line's values");
      else if (finite && !onlyBlanks(entry.value + used))
        watch.problem(entry.line, false,
                      keyword + " value " + quoted(value) +
                          " has text after its four numbers: the program reads " + shortNumber(numbers[0]) +
                          "," + shortNumber(numbers[1]) + "," + shortNumber(numbers[2]) + "," +
                          shortNumber(numbers[3]));
      if (!finite)
        watch.problem(entry.line, false,
                      keyword + " value " + quoted(value) +
                          " holds a number that is not finite: the program stores it, and the picture goes "
                          "wrong wherever it is used");
      if (code == KeywordOmni || code == KeywordSpot) {
        if (++watch.lights == GlLightLimit + 1)
          watch.problem(entry.line, false,
                        "light " + std::to_string(watch.lights) + " of this scene: GL offers " +
                            std::to_string(GlLightLimit) + " lights, and lights after the eighth do nothing");
      }
      return true;
    }
    default: return true;
  }
}

// True when the lines of the file after `line` hold anything but an EOF line.
bool moreAfter(const std::string& path, int32_t line) {
  TextFile file;
  if (!file.open(path.c_str())) return false;
  int32_t at = 1;
  std::string rest;
  for (int c; (c = file.getc()) != EOF;) {
    if (at > line) rest.push_back(char(c));
    if (c == '\n') ++at;
    if (rest.size() > 8) break;
  }
  return !(rest.empty() || rest == "EOF" || rest == "EOF\n");
}

void checkMeshes(SceneWatch& watch, const scene::Scene& scene) {
  for (std::size_t i = 0; i < watch.meshFiles.size(); ++i) {
    const MeshFileEntry& file = watch.meshFiles[i];
    // A refused or broken file is reported with its entry; what the reader
    // made of it says nothing more.
    if (file.refused || file.broken) continue;
    const std::size_t end =
        i + 1 < watch.meshFiles.size() ? watch.meshFiles[i + 1].firstMesh : scene.meshes.size();
    const std::size_t added = end - file.firstMesh;
    if (added == 0)
      watch.problem(
          file.line, true,
          file.path +
              " holds no object: nothing is drawn for it, and this line's settings go to no mesh of it");
    else if (added > 1)
      watch.problem(file.line, true,
                    file.path + " holds " + std::to_string(added) +
                        " objects: this line's settings go to one mesh only, and the FILENAME lines after it "
                        "configure the others (give each object a file of its own)");
  }
}

SceneTally tally(const std::string& path, const scene::Scene& scene) {
  SceneTally t;
  t.path = path;
  t.meshes = int(scene.meshes.size());
  t.lights = int(scene.omniLights.size() + scene.spotLights.size());
  t.magnets = int(scene.magnets.size());
  for (const geometry::Mesh& mesh : scene.meshes) {
    if (!mesh.visible) continue;
    t.triangles += mesh.mappingMode == geometry::FlarePoints ? 2 * int64_t(mesh.vertices.size())
                                                             : int64_t(mesh.faces.size());
  }
  t.triangles += 2 * int64_t(scene.spotLights.size());
  return t;
}

void checkScene(ContentReport& report, const char* programPath) {
  SceneWatch watch;
  watch.path = platform::mapPath(programPath);
  watch.report = &report;
  const std::size_t firstProblem = report.problems.size();
  scene::Scene scene;
  display::FailureLog log = quietLog();
  scene::setSceneLoadObserver({observeEntry, &watch});
  scene.load(programPath, log);
  scene::setSceneLoadObserver({});

  // Unrecognised keywords are reported entry by entry, by the observer.
  for (const display::Failure& failure : log.failures) {
    if (failure.kind == display::FailureKind::SceneFileUnreadable) {
      const FileState state = fileState(watch.path);
      watch.problem(0, false,
                    std::string(fileStateText(state == FileState::Regular ? FileState::Unreadable : state)) +
                        ": the program shows a warning box and leaves this scene empty");
    } else if (failure.kind != display::FailureKind::SceneKeywordUnknown) {
      watch.problem(0, false, "the program shows a box: " + failure.caption + ": " + failure.text);
    }
  }
  if (watch.limitLine > 0 && moreAfter(watch.path, watch.limitLine))
    watch.problem(
        watch.limitLine, false,
        "this is entry " + std::to_string(scene::SceneLineLimit) +
            " of all scene files: the program reads no further in this file (the lines after it are lost)");
  checkMeshes(watch, scene);

  for (std::size_t i = 0; i < std::size(driver::TimelineNeeds); ++i) {
    const driver::SceneNeeds& needs = driver::TimelineNeeds[i];
    if (platform::mapPath(needs.path) != watch.path) continue;
    if (int(scene.meshes.size()) >= needs.meshes && int(scene.magnets.size()) >= needs.magnets) continue;
    std::string wants = "segment " + std::to_string(SegmentOfNeeds[i]) + " moves meshes 0 to " +
                        std::to_string(needs.meshes - 1);
    if (needs.magnets > 0) wants += " and magnets 0 to " + std::to_string(needs.magnets - 1);
    // When the load stopped early, this follows from where it stopped.
    std::string cause;
    if (watch.stopLine > 0)
      cause = " (this follows from line " + std::to_string(watch.stopLine) +
              ", after which the program reads no further)";
    else if (watch.limitLine > 0)
      cause = " (this follows from line " + std::to_string(watch.limitLine) +
              ", the last entry the program reads)";
    watch.problem(0, false,
                  wants + " of this scene; the file gives " + std::to_string(scene.meshes.size()) + " mesh" +
                      (scene.meshes.size() == 1 ? "" : "es") + " and " +
                      std::to_string(scene.magnets.size()) + " magnet" +
                      (scene.magnets.size() == 1 ? "" : "s") + ": the missing ones stand still" + cause);
  }

  const SceneTally counted = tally(watch.path, scene);
  if (counted.triangles > TriangleBudget)
    watch.problem(0, true,
                  std::to_string(counted.triangles) +
                      " triangles a frame (a flare or glow quad counts two), over the budget of " +
                      std::to_string(TriangleBudget) + " that holds 60 frames a second in software");
  report.scenes.push_back(counted);
  // In the order of the file's lines; problems of the whole file last.
  std::stable_sort(report.problems.begin() + std::ptrdiff_t(firstProblem), report.problems.end(),
                   [](const ContentProblem& a, const ContentProblem& b) {
                     return (a.line == 0 ? INT32_MAX : a.line) < (b.line == 0 ? INT32_MAX : b.line);
                   });
}

// ---- Music ------------------------------------------------------------------

// What decoding the music whole found that a listener would meet: holes,
// an early end, silence. Each problem names what is lost.
void checkMusicWhole(const platform::MusicScan& scan,
                     const std::function<void(const std::string&)>& problem) {
  constexpr uint32_t InaudiblePeak = 33;         // -60 dB of full scale: nothing a listener hears
  constexpr uint64_t EndToleranceFrames = 4096;  // a Vorbis end may trim a last packet's frames
  const double rate = double(scan.frequency);
  char text[200];
  if (!scan.holes.empty()) {
    const platform::OggHole& first = scan.holes.front();
    std::snprintf(text, sizeof text, "at byte %llu (%.1f s into the music): the music skips there",
                  (unsigned long long)first.byte, double(first.frame) / rate);
    problem((scan.holes.size() == 1
                 ? std::string("a damaged Ogg page ")
                 : std::to_string(scan.holes.size()) + " stretches of damaged Ogg pages, the first ") +
            text);
  }
  if (scan.cutShort) {
    std::snprintf(text, sizeof text,
                  "cut short: its last Ogg pages are missing, and the music stops after %.1f s",
                  double(scan.cutFrame) / rate);
    problem(text);
  }
  if (scan.format == platform::MusicFormat::Wave && scan.claimedFrames > scan.decodedFrames) {
    std::snprintf(text, sizeof text,
                  "its WAV header claims %.1f s of samples, the file holds %.1f s: the music stops early",
                  double(scan.claimedFrames) / rate, double(scan.decodedFrames) / rate);
    problem(text);
  } else if (scan.holes.empty() && scan.decodedFrames + EndToleranceFrames < scan.claimedFrames) {
    std::snprintf(text, sizeof text, "decodes to %.1f s of the %.1f s it claims: the music stops early",
                  double(scan.decodedFrames) / rate, double(scan.claimedFrames) / rate);
    problem(text);
  }
  if (scan.peak <= InaudiblePeak) {
    std::snprintf(text, sizeof text,
                  "silent throughout (its loudest sample is %u of 32768): the show runs without music",
                  scan.peak);
    problem(text);
  }
}

void checkMusic(ContentReport& report) {
  const std::string path = platform::mapPath(driver::MusicPath);
  auto problem = [&](const std::string& message) { report.problems.push_back({path, 0, false, message}); };
  const FileState state = fileState(path);
  if (state == FileState::NotRegular) {  // never opened: a pipe or device might not end
    problem(std::string(fileStateText(state)) + ": the program ends at start-up (\"Can't play stream\")");
    return;
  }
  // A player that checks its own content (preview) has the output open
  // already: the trial stream is made on it, and the output stays open.
  const bool opened = platform::audioInit(driver::DefaultOutputDevice, driver::MusicFrequency, 0, nullptr);
  if (!opened && !platform::systemAudioOutputOpen()) {
    report.problems.push_back({path, 0, true, "not checked: no audio output could be opened to try it"});
    return;
  }
  const uint32_t stream = platform::audioStreamCreateFile(path.c_str(), 0, 0, 0);
  if (stream == 0 && state != FileState::Regular) {
    problem(std::string(fileStateText(state)) + ": the program ends at start-up (\"Can't play stream\")");
  } else if (stream == 0) {
    const platform::MusicScan scan = platform::scanMusicFile(path.c_str());
    const std::string ends = ": the program ends at start-up (\"Can't play stream\")";
    if (!scan.foreign.empty()) {
      problem("music is " + scan.foreign + ", not Ogg Vorbis or 16-bit PCM WAV" + ends);
    } else if (scan.opened && scan.frequency != uint32_t(driver::MusicFrequency)) {
      problem("its frequency is " + std::to_string(scan.frequency) + " Hz; the program plays music at " +
              std::to_string(driver::MusicFrequency) + " Hz and resamples nothing" + ends);
    } else {
      problem(std::string("does not decode (") + platform::systemAudioFormats() + ")" + ends);
    }
  } else {
    checkMusicWhole(platform::scanMusicFile(path.c_str()), problem);
    const double seconds = platform::systemAudioStreamSeconds(stream);
    char text[160];
    if (seconds < 0.0) {
      report.problems.push_back(
          {path, 0, true, "its length cannot be told: make sure it runs at least as long as the show"});
    } else if (seconds < showSeconds()) {
      std::snprintf(text, sizeof text,
                    "%.1f s long, shorter than the show (%.1f s): the end of the show is silent", seconds,
                    showSeconds());
      problem(text);
    }
    platform::audioStreamFree(stream);
  }
  if (opened) platform::audioFree();
}

}  // namespace

double showSeconds() {
  return (double(driver::SegmentEndMarks[driver::SegmentCount - 2]) + driver::FadeTenths) / 10.0;
}

int ContentReport::errors() const {
  int n = 0;
  for (const ContentProblem& p : problems) n += !p.warning;
  return n;
}

int ContentReport::warnings() const { return int(problems.size()) - errors(); }

std::string formatProblem(const ContentProblem& problem) {
  std::string line = problem.path;
  if (problem.line > 0) line += ":" + std::to_string(problem.line);
  if (problem.textureId >= 0) line += " (texture id " + std::to_string(problem.textureId) + ")";
  line += problem.warning ? ": warning: " : ": ";
  return line + problem.message;
}

ContentReport checkContent(const std::string& folder) {
  ContentReport report;
  CheckScope scope;
  if (!platform::enterFolder(folder.c_str())) {
    report.problems.push_back({".", 0, false, "the content folder " + folder + " cannot be entered"});
    return report;
  }
  checkTextureList(report);
  for (const char* path : driver::SceneFilePaths) checkScene(report, path);
  checkTimelineTextures(report);
  checkMusic(report);
  return report;
}

}  // namespace checking
