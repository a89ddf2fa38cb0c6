// content_check.cpp - the content check: texture list and bitmaps, the seven
// scene files with their meshes, the cards, the music, the triangle budget.
//
// The scene files are loaded in the program's order with the loader's
// process-wide entry count starting where the program starts it, so the
// entry limit falls where it would in the program. The loader reports every
// entry to an observer here; before a FILENAME entry imports its mesh file,
// the observer tries the file with the 3DS reader in a scratch scene, with
// the process end turned into an exception, and keeps a refused file from
// the real import, so the rest of the scene file is still read.
#include "driver/content_check.h"

#include "display/render_state.h"
#include "display/textures.h"
#include "driver/clock.h"
#include "driver/content.h"
#include "driver/runner.h"
#include "driver/timeline.h"
#include "platform/platform.h"
#include "platform/text_file.h"
#include "scene/loader.h"
#include "scene/scene.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace driver {
namespace {

using platform::TextFile;

// The cards and sprites the timeline draws by texture id, with what they are.
struct TimelineTexture {
  // Compared with the number of lines in the texture list: with 12 lines, ids 0 to 11 exist and id
  // 12 is reported.
  int id;
  const char* use;
};
constexpr TimelineTexture TimelineTextures[] = {
    {CloudTextureId, "the sprite of the particle clouds and spot-light glows"},
    {FadeCard, "the fade card at each segment start"},
    {TitleCard, "the title card of segment 1"},
    {LandscapeCard, "the overlay card of segment 2"},
    {BackgroundCard, "the background card of segment 4"},
    {FrontCard, "the front card of segment 4"},
    {GlowCard, "the overlay card of segments 6 and 7"},
    {ClosingCard, "the closing card of segment 8"},
};

// Parallel to TimelineNeeds: checkScene reads both with the same index, so an entry added there
// needs its segment number here at the same position.
constexpr int SegmentOfNeeds[] = {1, 4, 6, 7};  // the segments of TimelineNeeds, in order

// 14 bytes of file header, then 12 more: the info header's own 32-bit size field and two 32-bit
// sides, the last ending at byte 25.
constexpr int BitmapHeaderBytes = 26;  // file header and the size fields of either info header
constexpr int CoreHeaderSize = 12;     // BITMAPCOREHEADER: 16-bit sides

// ---- Boxes and the process end, captured --------------------------------

struct Box {
  std::string caption;
  std::string text;
};

// Does not own the vector. CheckScope points it at the one checkContent holds, tryMeshFile
// redirects it for the length of one trial import, and CheckScope's destructor sets it back to
// null.
std::vector<Box>* boxSink = nullptr;  // where the presenter puts boxes; null drops them

// Stands in for the box presenter during a check, so no box waits for a user. A yes/no question is
// answered Yes, every other box OK. Null texts become empty strings, because a std::string must
// not be built from a null pointer.
int collectBox(const char* text, const char* caption, unsigned flags) {
  if (boxSink) boxSink->push_back({caption ? caption : "", text ? text : ""});
  return (flags & platform::MB_BUTTON_MASK) == platform::MB_YESNO ? platform::IDYES : platform::IDOK;
}

// Thrown in place of ending the process. tryMeshFile needs just the type to know that the reader
// gave up; what was wrong it learns from the collected boxes.
struct ProcessEndCaught {
  int exitCode;
};

// Throws instead of returning, so the code that asked for the end does not run on past that point
// with a half-read file.
void throwProcessEnd(int exitCode) { throw ProcessEndCaught{exitCode}; }

// Everything process-wide the check changes, given back on destruction.
struct CheckScope {
  // The setters' results and the two loader globals are stored by the initialisers, before the
  // body overwrites anything; the destructor hands exactly these values back. The vector passed in
  // must outlive the scope, since boxSink keeps its address.
  explicit CheckScope(std::vector<Box>& boxes)
      : presenter(platform::setBoxPresenter(collectBox)),
        endHandler(platform::setProcessEndHandler(throwProcessEnd)),
        audio(platform::setAudioBackend(platform::sdlMixerAudio())),
        entryCount(scene::SceneLineCounter),
        errorSwitch(scene::SceneErrorSwitch) {
    boxSink = &boxes;
    scene::SceneLineCounter = 1;  // where the program starts it
    scene::SceneErrorSwitch = true;
    char buffer[4096];
    // If the current folder cannot be told, previousFolder stays empty and the destructor leaves
    // the folder as it is.
    if (getcwd(buffer, sizeof buffer)) previousFolder = buffer;
  }
  // Runs on each return from checkContent, the early one for a folder that cannot be entered
  // included, so a host program gets its handlers, counters and folder back either way.
  ~CheckScope() {
    if (!previousFolder.empty() && chdir(previousFolder.c_str()) != 0) {
      // Nothing better to do: the folder we came from is gone.
    }
    // checkScene removes its observer after a normal load. This covers a load left by an
    // exception, where the observer's context would be a SceneWatch that no longer exists.
    scene::setSceneLoadObserver({});
    scene::SceneLineCounter = entryCount;
    scene::SceneErrorSwitch = errorSwitch;
    platform::setAudioBackend(audio);
    platform::setProcessEndHandler(endHandler);
    platform::setBoxPresenter(presenter);
    boxSink = nullptr;
  }
  // A copy would restore the process-wide state a second time, possibly over values set since the
  // first restoration.
  CheckScope(const CheckScope&) = delete;
  CheckScope& operator=(const CheckScope&) = delete;

  platform::BoxPresenter presenter;
  platform::ProcessEndHandler endHandler;
  platform::AudioBackend audio;
  int32_t entryCount;
  bool errorSwitch;
  std::string previousFolder;
};

// ---- Small helpers ----------------------------------------------------------

enum class FileState { Regular, Missing, NotRegular, Unreadable };

// Tells the kind of a path without opening it. Any failure of stat counts as Missing; a link is
// followed, so a link to a regular file is Regular. The type is tested before the access right, so
// a folder or pipe is NotRegular whatever its permissions.
FileState fileState(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return FileState::Missing;
  if (!S_ISREG(info.st_mode)) return FileState::NotRegular;
  if (access(path.c_str(), R_OK) != 0) return FileState::Unreadable;
  return FileState::Regular;
}

// The words are chosen to follow "path is ". Callers that failed to open a file whose state is
// Regular pass Unreadable instead, so that a report of a failure does not say "readable".
const char* fileStateText(FileState state) {
  switch (state) {
    case FileState::Missing: return "missing";
    case FileState::NotRegular: return "not a regular file";
    case FileState::Unreadable: return "not readable";
    default: return "readable";
  }
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// A power of two has a single bit set, and subtracting 1 clears it and sets those below: 64 & 63
// is 0, while 96 & 95 is 64. The test for a positive side is needed because 0 would pass the bit
// test. A side of 1 counts as a power of two.
bool isPowerOfTwo(int32_t side) { return side > 0 && (side & (side - 1)) == 0; }

// Reads four bytes, lowest first: 00 01 00 00 gives 256. Each byte is widened to unsigned before
// the shift, because a top byte of 128 or more shifted by 24 would not fit a signed int.
uint32_t le32(const unsigned char* b) {
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// The picture size a Windows bitmap's header announces, read before the
// bitmap reader is let at the file so that a hostile size is never
// allocated. Nothing when the header is not a bitmap header.
std::optional<std::pair<int64_t, int64_t>> announcedBitmapSize(const std::string& path) {
  const platform::ContentFile file = platform::openContentFile(path.c_str());
  unsigned char b[BitmapHeaderBytes];
  // The full read is tested before the signature, so the bytes of b are looked at only when all 26
  // were filled. A shorter file gives no size and is left for the bitmap reader to judge.
  if (!file || std::fread(b, 1, sizeof b, file.get()) != sizeof b || b[0] != 'B' || b[1] != 'M')
    return std::nullopt;
  // The short header holds its sides as unsigned 16-bit numbers at bytes 18 and 20: bytes 40 01
  // (hexadecimal) give 64 + 256 = 320.
  if (le32(b + 14) == CoreHeaderSize) return std::make_pair(int64_t(b[18] | b[19] << 8), int64_t(b[20] | b[21] << 8));
  // The longer headers hold signed 32-bit sides, and a negative height marks a bitmap stored top
  // row first, so -480 is reported as 480. The values are widened to 64 bits before the sign is
  // turned, since the lowest 32-bit number has no positive counterpart in 32 bits.
  const int64_t width = int32_t(le32(b + 18)), height = int32_t(le32(b + 22));
  return std::make_pair(width < 0 ? -width : width, height < 0 ? -height : height);
}

// ---- Texture list -----------------------------------------------------------

void checkBitmap(ContentReport& report, int32_t line, const std::string& listed) {
  // The mapped path is used to reach the file and to name it in the report; the name as listed is
  // kept for quoting the program's own "Unable to open" text. The tests go from cheap to costly,
  // each returning at its first finding, so a bitmap gets at most one problem.
  const std::string path = platform::mapPath(listed.c_str());
  // Files the problem under the texture list and its line, not under the bitmap, because that line
  // is where the reference is made.
  auto problem = [&](bool warning, const std::string& message) {
    report.problems.push_back({display::TextureListPath, line, warning, message});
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
  // A missing or unreadable file gives no size here and passes on to the load below, which fails;
  // the state found earlier then supplies the wording.
  const auto announced = announcedBitmapSize(path);
  if (announced && (announced->first > TextureSideLimit || announced->second > TextureSideLimit)) {
    problem(false, path + " is " + std::to_string(announced->first) + " x " +
                       std::to_string(announced->second) + " pixels, larger than GL's limit of " +
                       std::to_string(TextureSideLimit) + " on a side");
    return;
  }
  const std::optional<platform::RgbImage> image = display::loadBitmap(path.c_str());
  if (!image) {
    const std::string why = state == FileState::Regular ? " does not decode as a Windows bitmap (BMP)"
                                                        : std::string(" is ") + fileStateText(state);
    problem(false, path + why + ": the program stops at start-up (\"Unable to open " + listed + "\")");
    return;
  }
  // The sides are tested again on the decoded picture, which also covers a file whose header
  // announced no size above.
  if (image->width > TextureSideLimit || image->height > TextureSideLimit) {
    problem(false, path + " is " + std::to_string(image->width) + " x " + std::to_string(image->height) +
                       " pixels, larger than GL's limit of " + std::to_string(TextureSideLimit) + " on a side");
  } else if (!isPowerOfTwo(image->width) || !isPowerOfTwo(image->height)) {
    // A warning and not an error, since the program still shows the picture after rescaling it.
    problem(true, path + " is " + std::to_string(image->width) + " x " + std::to_string(image->height) +
                      " pixels, not a power of two on each side: the program rescales it (softer, slower start)");
  }
}

void checkTextureList(ContentReport& report) {
  // Reads the list with the program's own line reader, collects the pieces it would see, then
  // checks the bitmap each one names. The number of pieces goes into the report, where the
  // TEXTUREID and timeline checks look it up.
  const char* listPath = display::TextureListPath;
  const FileState state = fileState(listPath);
  TextFile list;
  // The type test stands first, so the open is not tried on a pipe or device. Returning here
  // leaves textureLines at its initial value; a negative count is what the later checks take as
  // "no list to compare with".
  if (state == FileState::NotRegular || !list.open(listPath)) {
    report.problems.push_back({listPath, 0, false,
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
    // Emptied before each read, so that a read which stores nothing gives length 0 and not the
    // text of the previous piece.
    buffer[0] = '\0';
    const bool counted = display::readTextureListLine(list, buffer);
    const std::size_t length = std::strlen(buffer);
    const bool ended = length > 0 && buffer[length - 1] == '\n';
    // An uncounted read ends the list. Text left in the buffer is a last line without its line
    // end; an empty buffer is the plain end of the file.
    if (!counted) {
      if (length > 0)
        report.problems.push_back({listPath, fileLine, false,
                                   "the last line has no line end: the program does not read it"});
      break;
    }
    const bool full = !ended;  // a read that filled the buffer
    // Reported for the first piece alone, so a line that takes several reads gives one problem.
    if (full && !continuing)
      report.problems.push_back(
          {listPath, fileLine, false,
           "line longer than " + std::to_string(display::TextureLineChars - 1) +
               " characters: the program reads it in pieces, each as a line of its own"});
    // The last piece of a long line does end in a line end, so full is false for it and continuing
    // marks it. A line read in three pieces is stored three times, each marked overlong and with
    // the same line number, because fileLine moves on only after the third. This must come before
    // continuing is updated.
    lines.push_back({fileLine, buffer, full || continuing});
    continuing = full;
    if (ended) ++fileLine;
  }
  // Counts pieces and not lines of the file, because the program takes each piece as a line and
  // ids follow that count. Reading stops at one past the limit, so for a longer list this is
  // MaxTextures + 1 and not its true length.
  report.textureLines = int(lines.size());
  if (report.textureLines > display::MaxTextures)
    report.problems.push_back({listPath, lines[display::MaxTextures].line, false,
                               "more than " + std::to_string(display::MaxTextures) +
                                   " lines: the program refuses the list at start-up (\"texture.dat names more than 100 textures\")"});
  for (const Listed& entry : lines) {
    if (entry.overlong) continue;  // reported once above
    std::string path = entry.piece;
    // Every piece that gets here ended in a line end, since one without it was marked overlong and
    // skipped. A blank line becomes an empty name, which checkBitmap reports.
    if (!path.empty()) path.pop_back();  // the line end, as the program drops it
    checkBitmap(report, entry.line, path);
  }
}

void checkTimelineTextures(ContentReport& report) {
  // Needs checkTextureList to have run first. Ids start at 0, so an id equal to the count is
  // already past the end.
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
};

// What one scene file's check gathers while the loader runs. It lives in checkScene and reaches
// observeEntry through the observer's context pointer; report must be set before the load, as
// problem() follows it without a test.
struct SceneWatch {
  std::string path;  // the scene file, mapped
  ContentReport* report = nullptr;
  // Kept in the order of the file, which checkMeshes relies on: the meshes of one entry end where
  // those of the next begin.
  std::vector<MeshFileEntry> meshFiles;
  int lights = 0;
  int32_t limitLine = 0;  // the line of the process's last entry, when it fell in this file

  void problem(int32_t line, bool warning, const std::string& message) {
    report->problems.push_back({path, line, warning, message});
  }
};

// Sets both flags whatever they held before and scans to the end, as either may still turn up. The
// casts are needed because the character tests are undefined for negative char values.
bool hasBlankOrLowerCase(const char* text, bool& blank, bool& lower) {
  blank = lower = false;
  for (const char* c = text; *c; ++c) {
    if (std::isspace(static_cast<unsigned char>(*c))) blank = true;
    if (std::islower(static_cast<unsigned char>(*c))) lower = true;
  }
  return blank || lower;
}

void reportUnrecognised(SceneWatch& watch, const scene::SceneEntry& entry) {
  const std::string stop = ": the program shows a warning box and reads no further in this file";
  if (entry.keyword[0] == '\0' && entry.keywordEnd == EOF) {
    // Cuts the shared ending before " and reads", leaving ": the program shows a warning box": at
    // the end of the file there is nothing further to read.
    watch.problem(0, false, "no EOF line at the end" + stop.substr(0, stop.find(" and reads")));
    return;
  }
  if (entry.keyword[0] == '\0') {
    watch.problem(entry.line, false, "blank line" + stop);
    return;
  }
  std::string hint;
  bool blank, lower;
  // One hint at most is given, and a blank takes precedence over lower case when a keyword has
  // both.
  if (hasBlankOrLowerCase(entry.keyword, blank, lower))
    hint = blank ? " (no blank is allowed in a keyword or before its '=')"
                 : " (keywords are upper case)";
  watch.problem(entry.line, false, "unrecognised keyword " + quoted(entry.keyword) + hint + stop);
}

void checkShading(SceneWatch& watch, const scene::SceneEntry& entry) {
  using namespace scene;
  // Judged by the code the loader gave the value. The three mapping modes pass; an unknown word
  // and a known keyword that is no mode are reported apart, because the program treats them
  // differently.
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
// would end on it.
bool tryMeshFile(SceneWatch& watch, const scene::SceneEntry& entry, const std::string& path) {
  const FileState state = fileState(path);
  if (state == FileState::NotRegular) {  // never opened: a pipe or device might not end
    watch.problem(entry.line, false,
                  path + " is " + fileStateText(state) + ": the program ends at start-up (\"cannot open 3ds-file\")");
    return false;
  }
  // The trial's boxes go to a list of their own. Otherwise checkScene would find them among the
  // boxes of the real load and report the same failure again.
  std::vector<Box> boxes;
  std::vector<Box>* outer = boxSink;
  boxSink = &boxes;
  bool ended = false;
  try {
    // The import goes into a throwaway scene, so whatever the reader added before giving up
    // disappears with it and the scene being checked is untouched. The scale is the entry's own,
    // as for the real import.
    scene::Scene scratch;
    scratch.import3ds(path.c_str(), entry.scale);
  } catch (const ProcessEndCaught&) {
    ended = true;
  }
  boxSink = outer;
  // Acceptance depends only on whether the reader asked for the process end. Boxes shown without
  // one do not refuse the file.
  if (!ended) return true;
  const std::string said = boxes.empty() ? std::string() : boxes.back().text;
  // Compared with the reader's own box text, the last one shown before the end. If that wording
  // changes there, it must change here too, or such a file gets the general message below.
  if (said == "3dsfile fucked up")
    watch.problem(entry.line, false,
                  path + " is not a 3DS file (it does not start with the main chunk, 4D 4D): the program ends at start-up");
  else
    watch.problem(entry.line, false,
                  path + " is " + fileStateText(state == FileState::Regular ? FileState::Unreadable : state) +
                      ": the program ends at start-up (\"" + said + "\")");
  return false;
}

// Called by the loader for each entry. The result says whether the loader may act on the entry:
// false is returned for a refused FILENAME alone, every other entry is passed on even when it was
// reported, so the scene is built as the program would build it.
bool observeEntry(const scene::SceneEntry& entry, void* context) {
  using namespace scene;
  SceneWatch& watch = *static_cast<SceneWatch*>(context);
  const int32_t code = entry.code;
  if (code == KeywordUnrecognised) {
    reportUnrecognised(watch, entry);
    return true;
  }
  if (code == KeywordEof) return true;
  // Entry numbers run on across the scene files, so the limit can fall in the middle of one. This
  // stands before the SHADING branch and the return for valueless keywords, so that those entries
  // can be the one at the limit too.
  if (entry.number == SceneLineLimit) watch.limitLine = entry.line;
  if (code == KeywordShading) {
    checkShading(watch, entry);
    return true;
  }
  // Relies on the order of the codes: a keyword numbered below KeywordFilename is taken to have no
  // value, so a new keyword with a value must be numbered above it to reach the checks below.
  if (code < KeywordFilename) return true;  // TEXTUREMAPPING, ENVMAPPING, FLARE alone: no effect

  const std::string keyword = entry.keyword;
  const std::string value = entry.value;
  // This report and the next do not end the check: the value the loader took is still examined, so
  // one entry can give several problems.
  if (entry.keywordEnd != '=')
    watch.problem(entry.line, false,
                  "no '=' after " + keyword + ": the program takes the next line as its value");
  if (entry.valueCut)
    watch.problem(entry.line, false,
                  "value longer than " + std::to_string(SceneTextLimit) + " characters: the program keeps the first " +
                      std::to_string(SceneTextLimit));

  switch (code) {
    case KeywordFilename: {
      const std::string path = platform::mapPath(entry.value);
      const bool accepted = tryMeshFile(watch, entry, path);
      // The count is taken before the placeholder is added. With two meshes present, a refused
      // file gets firstMesh 2, its placeholder becomes mesh 2, and the next FILENAME entry starts
      // at 3.
      watch.meshFiles.push_back({entry.line, path, entry.scene->meshes.size(), !accepted});
      // A refused file stands in as one empty mesh, so the settings of
      // the lines after it go to the meshes they were meant for.
      if (!accepted) entry.scene->meshes.push_back(std::make_unique<geometry::Mesh>());
      // The import is skipped for a refused file, so the scene's own count is brought in line with
      // the list here.
      if (!accepted) entry.scene->meshCount = int32_t(entry.scene->meshes.size());
      return accepted;
    }
    case KeywordScaleValue:
    case KeywordFogValue: {
      // A scratch target: what matters is whether the parser reports a number at all, and the
      // loader does its own parsing afterwards.
      float number = 0.0f;
      if (parseNumber(entry.value, number) == 0)
        watch.problem(entry.line, false,
                      keyword + " value " + quoted(value) + " is not a number: the program keeps the previous value");
      return true;
    }
    case KeywordTextureId: {
      int32_t id = 0;
      // The range is tested only when the texture list could be read; otherwise every id would be
      // reported on top of the unreadable list.
      if (parseInteger(entry.value, id) == 0) {
        watch.problem(entry.line, false,
                      "TEXTUREID value " + quoted(value) + " is not a whole number: the program keeps the previous id");
      } else if (watch.report->textureLines >= 0 && (id < 0 || id >= watch.report->textureLines)) {
        watch.problem(entry.line, false,
                      "TEXTUREID " + std::to_string(id) + " has no line in texture.dat (it lists " +
                          std::to_string(watch.report->textureLines) +
                          "): meshes with it draw untextured");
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
      // Compared exactly, and for any other text the loader's own parseOnOff is asked, so the
      // report states what the program will really take it for.
      if (value != "ON" && value != "OFF")
        watch.problem(entry.line, false,
                      keyword + " value " + quoted(value) + " is neither ON nor OFF: the program reads it as " +
                          (parseOnOff(entry.value) ? "ON" : "OFF"));
      return true;
    case KeywordOmni:
    case KeywordSpot:
    case KeywordAddMagnet:
    case KeywordCameraPosition:
    case KeywordCameraTarget: {
      // Scratch values again: only the number of values stored is used, so 3 for a line with its
      // last number absent.
      float numbers[4] = {0.0f, 0.0f, 0.0f, 0.0f};
      const int stored = parseFourNumbers(entry.value, numbers);
      if (stored < 4)
        watch.problem(entry.line, false,
                      keyword + " value " + quoted(value) + " gives " + std::to_string(stored) +
                          " of its four numbers x,y,z,w (commas, no blank before a comma): the rest keep the previous line's values");
      if (code == KeywordOmni || code == KeywordSpot) {
        // Omni and spot lights share one count, as they share GL's lights. Testing for equality
        // after the increment reports the first light over the limit and stays silent for those
        // after it.
        if (++watch.lights == GlLightLimit + 1)
          watch.problem(entry.line, false,
                        "light " + std::to_string(watch.lights) + " of this scene: GL offers " +
                            std::to_string(GlLightLimit) + " lights, and lights after the eighth do nothing");
      }
      return true;
    }
    default:
      return true;
  }
}

// True when the lines of the file after `line` hold anything but an EOF line.
bool moreAfter(const std::string& path, int32_t line) {
  // Decides whether the entry limit costs the file anything. A file that cannot be opened counts
  // as having nothing more.
  TextFile file;
  if (!file.open(path.c_str())) return false;
  int32_t at = 1;
  std::string rest;
  for (int c; (c = file.getc()) != EOF;) {
    if (at > line) rest.push_back(char(c));
    if (c == '\n') ++at;
    // Nine characters are already longer than any ending accepted below, so reading on could not
    // change the answer.
    if (rest.size() > 8) break;
  }
  return !(rest.empty() || rest == "EOF" || rest == "EOF\n");
}

// Works out which meshes each FILENAME entry added, then checks their number and their faces. Runs
// after the load, when the last entry's range can be closed with the scene's mesh count.
void checkMeshes(SceneWatch& watch, const scene::Scene& scene) {
  for (std::size_t i = 0; i < watch.meshFiles.size(); ++i) {
    const MeshFileEntry& file = watch.meshFiles[i];
    // Its one mesh is the placeholder and not from the file, and the refusal is already reported.
    if (file.refused) continue;
    // An entry's meshes run up to the next entry's first. With entries starting at 0 and 2 in a
    // scene of 3 meshes, the first file gave two objects and the second one.
    const std::size_t end = i + 1 < watch.meshFiles.size() ? watch.meshFiles[i + 1].firstMesh : scene.meshes.size();
    const std::size_t added = end - file.firstMesh;
    if (added == 0)
      watch.problem(file.line, true,
                    file.path + " holds no object: nothing is drawn for it, and this line's settings go to no mesh of it");
    else if (added > 1)
      watch.problem(file.line, true,
                    file.path + " holds " + std::to_string(added) +
                        " objects: this line's settings go to one mesh only, and the FILENAME lines after it configure the others (give each object a file of its own)");
    for (std::size_t m = file.firstMesh; m < end; ++m) {
      const geometry::Mesh& mesh = *scene.meshes[m];
      int64_t bad = 0;
      // Each face out of range adds 1, so an object with many of them gives one problem with their
      // number. Objects are numbered from 1 in the message.
      for (const geometry::Face& face : mesh.faces) bad += !mesh.faceInRange(face);
      if (bad > 0)
        watch.problem(file.line, false,
                      file.path + ": object " + std::to_string(m - file.firstMesh + 1) + " has " +
                          std::to_string(bad) + " face" + (bad == 1 ? "" : "s") + " naming vertices beyond its " +
                          std::to_string(mesh.vertexCount) + ": the program leaves them out");
    }
  }
}

// Counts what the scene costs to draw. For a mesh of 100 faces, a flare mesh of 50 vertices and
// one spot light that is 100 + 2 x 50 + 2 = 202 triangles.
SceneTally tally(const std::string& path, const scene::Scene& scene) {
  SceneTally t;
  t.path = path;
  t.meshes = int(scene.meshes.size());
  t.lights = int(scene.omniLights.size() + scene.spotLights.size());
  t.magnets = int(scene.magnets.size());
  for (const auto& mesh : scene.meshes) {
    // Hidden meshes add no triangles, though they are included in the mesh count above.
    if (!mesh->visible) continue;
    t.triangles += mesh->mappingMode == geometry::FlarePoints ? 2 * int64_t(mesh->vertices.size())
                                                              : int64_t(mesh->faces.size());
  }
  t.triangles += 2 * int64_t(scene.spotLights.size());
  return t;
}

void checkScene(ContentReport& report, const char* programPath, std::vector<Box>& boxes) {
  // Loads one scene file through the real loader while observeEntry watches the entries, then adds
  // what can be told only afterwards: the boxes shown, lines lost to the entry limit, mesh ranges,
  // the timeline's needs and the triangle count.
  SceneWatch watch;
  watch.path = platform::mapPath(programPath);
  watch.report = &report;
  // The same list serves all scene files, so the boxes of the one before must go first.
  boxes.clear();
  // Marks where this file's problems begin, so the sort at the end leaves those of earlier checks
  // in place.
  const std::size_t firstProblem = report.problems.size();
  scene::Scene scene;
  scene::setSceneLoadObserver({observeEntry, &watch});
  scene.load(programPath);
  // Removed straight after the load, because the observer holds the address of a local.
  scene::setSceneLoadObserver({});

  for (const Box& box : boxes) {
    // Boxes are told apart by the loader's wording. Those starting with "no valid attrib found"
    // are passed over, since the observer has already reported such entries with their line;
    // anything else is repeated as it was shown.
    if (box.text == "scenefile not found") {
      const FileState state = fileState(watch.path);
      watch.problem(0, false,
                    std::string(fileStateText(state == FileState::Regular ? FileState::Unreadable : state)) +
                        ": the program shows a warning box and leaves this scene empty");
    } else if (box.text.rfind("no valid attrib found", 0) != 0) {
      watch.problem(0, false, "the program shows a box: " + box.caption + ": " + box.text);
    }
  }
  // The limit matters only when something follows it: a file whose last entry is exactly the one
  // at the limit loses nothing.
  if (watch.limitLine > 0 && moreAfter(watch.path, watch.limitLine))
    watch.problem(watch.limitLine, false,
                  "this is entry " + std::to_string(scene::SceneLineLimit) +
                      " of all scene files: the program reads no further in this file (the lines after it are lost)");
  checkMeshes(watch, scene);

  // Goes through all the needs without stopping at the first match, so a scene used by several
  // segments is checked for each of them.
  for (std::size_t i = 0; i < std::size(TimelineNeeds); ++i) {
    const SceneNeeds& needs = TimelineNeeds[i];
    if (platform::mapPath(needs.path) != watch.path) continue;
    if (int(scene.meshes.size()) >= needs.meshes && int(scene.magnets.size()) >= needs.magnets) continue;
    // Needs are counts while the message names indices: a need of 3 meshes reads "meshes 0 to 2".
    std::string wants = "segment " + std::to_string(SegmentOfNeeds[i]) + " moves meshes 0 to " +
                        std::to_string(needs.meshes - 1);
    if (needs.magnets > 0) wants += " and magnets 0 to " + std::to_string(needs.magnets - 1);
    watch.problem(0, false,
                  wants + " of this scene; the file gives " + std::to_string(scene.meshes.size()) + " mesh" +
                      (scene.meshes.size() == 1 ? "" : "es") + " and " + std::to_string(scene.magnets.size()) +
                      " magnet" + (scene.magnets.size() == 1 ? "" : "s") + ": the missing ones stand still");
  }

  const SceneTally counted = tally(watch.path, scene);
  if (counted.triangles > TriangleBudget)
    watch.problem(0, true,
                  std::to_string(counted.triangles) + " triangles a frame (a flare or glow quad counts two), over the budget of " +
                      std::to_string(TriangleBudget) + " that holds 60 frames a second in software");
  // One tally is added per scene file, in load order, even when the file could not be read and all
  // its counts are 0.
  report.scenes.push_back(counted);
  // In the order of the file's lines; problems of the whole file last.
  std::stable_sort(report.problems.begin() + std::ptrdiff_t(firstProblem), report.problems.end(),
                   [](const ContentProblem& a, const ContentProblem& b) {
                     return (a.line == 0 ? INT32_MAX : a.line) < (b.line == 0 ? INT32_MAX : b.line);
                   });
}

// ---- Music ------------------------------------------------------------------

void checkMusic(ContentReport& report) {
  // Tries the music by making a stream of it without playing it, then compares its length with the
  // show's. A missing file is not turned away here: its stream fails, and the state then supplies
  // the wording.
  const std::string path = platform::mapPath(MusicPath);
  auto problem = [&](const std::string& message) { report.problems.push_back({path, 0, false, message}); };
  const FileState state = fileState(path);
  if (state == FileState::NotRegular) {  // never opened: a pipe or device might not end
    problem(std::string(fileStateText(state)) + ": the program ends at start-up (\"Can't play stream\")");
    return;
  }
  // A player that checks its own content (preview) has the output open
  // already: the trial stream is made on it, and the output stays open.
  const bool opened = platform::audioInit(DefaultOutputDevice, MusicFrequency, 0, nullptr);
  // A failed start is accepted when an output is already open. With no output at all the file
  // cannot be judged, so this is a warning about the check and not an error of the content.
  if (!opened && !platform::sdlMixerOutputOpen()) {
    report.problems.push_back({path, 0, true, "not checked: no audio output could be opened to try it"});
    return;
  }
  const uint32_t stream = platform::audioStreamCreateFile(path.c_str(), 0, 0, 0);
  if (stream == 0 && state != FileState::Regular) {
    problem(std::string(fileStateText(state)) + ": the program ends at start-up (\"Can't play stream\")");
  } else if (stream == 0) {
    problem("does not decode (SDL2_mixer plays Ogg Vorbis, MP3, FLAC, WAV, MIDI and tracker modules): "
            "the program ends at start-up (\"Can't play stream\")");
  } else {
    const double seconds = platform::sdlMixerStreamSeconds(stream);
    char text[160];
    // A negative length means it is unknown. It must be tested first, or it would pass for a
    // stream shorter than the show.
    if (seconds < 0.0) {
      report.problems.push_back({path, 0, true, "its length cannot be told: make sure it runs at least as long as the show"});
    } else if (seconds < showSeconds()) {
      std::snprintf(text, sizeof text, "%.1f s long, shorter than the show (%.1f s): the end of the show is silent",
                    seconds, showSeconds());
      problem(text);
    }
    platform::audioStreamFree(stream);
  }
  // Closes the output only if this check opened it; one that belongs to the host program stays
  // open.
  if (opened) platform::audioFree();
}

}  // namespace

// The end mark of the last segment but one, where the closing fade is taken to begin, plus the
// fade's length, turned from tenths into seconds. FadeTenths is 100 / 0.3, about 333.3, so a mark
// of 2000 would give 233.3 seconds.
double showSeconds() { return (double(SegmentEndMarks[SegmentCount - 2]) + FadeTenths) / 10.0; }

int ContentReport::errors() const {
  int n = 0;
  for (const ContentProblem& p : problems) n += !p.warning;
  return n;
}

// Whatever is not an error, so the two counts always add up to the number of problems.
int ContentReport::warnings() const { return int(problems.size()) - errors(); }

std::string formatProblem(const ContentProblem& problem) {
  std::string line = problem.path;
  if (problem.line > 0) line += ":" + std::to_string(problem.line);
  line += problem.warning ? ": warning: " : ": ";
  return line + problem.message;
}

// Runs the checks in an order they depend on: the texture list first, because the scene and
// timeline checks compare ids with its line count, and the scenes in the program's load order,
// because their entry numbers run on from file to file.
ContentReport checkContent(const std::string& folder) {
  ContentReport report;
  // Declared before the scope, so it is destroyed after it and boxSink does not point at a dead
  // list.
  std::vector<Box> boxes;
  // Must come before the change of folder, as it records the folder to return to.
  CheckScope scope(boxes);
  // The paths checked below are relative, so the folder has to be entered. If it cannot be, this
  // one problem is the whole report.
  if (chdir(folder.c_str()) != 0) {
    report.problems.push_back({".", 0, false, "the content folder " + folder + " cannot be entered"});
    return report;
  }
  checkTextureList(report);
  for (const char* path : SceneFilePaths) checkScene(report, path, boxes);
  checkTimelineTextures(report);
  checkMusic(report);
  return report;
}

}  // namespace driver
