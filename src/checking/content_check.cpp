// content_check.cpp - the content check's order and scope: the texture list
// and its bitmaps, the seven scene files with their meshes, the cards, the
// music, each by its own part (check_parts.h), and what the check changes in
// the process given back.
//
// The scene files are loaded in the program's order with the loader's
// process-wide entry count starting where the program starts it, so the
// entry limit falls where it would in the program. The readers report into
// quiet failure logs: nothing is shown.
// Depends on check_parts.h, the loader's process-wide switches, the
// driver's scene files and timeline, and the platform's audio and folders.
#include "checking/content_check.h"

#include "audio/audio.h"
#include "checking/check_parts.h"
#include "driver/content.h"
#include "platform/platform.h"
#include "scene/loader.h"

#include <cstdio>
#include <string>

namespace checking {
namespace {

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

}  // namespace

int ContentReport::errors() const {
  int n = 0;
  for (const ContentProblem& p : problems) n += !p.warning;
  return n;
}

int ContentReport::warnings() const { return int(problems.size()) - errors(); }

namespace {

// The length of the UTF-8 sequence at `at` and its code point; 0 when the
// bytes there are no whole, shortest-form sequence.
std::size_t utf8At(const std::string& text, std::size_t at, uint32_t& point) {
  const auto byte = [&](std::size_t i) { return uint32_t(static_cast<unsigned char>(text[i])); };
  const uint32_t lead = byte(at);
  std::size_t length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xE  ? 3
                       : (lead >> 3) == 0x1E ? 4
                                             : 0;
  if (length == 0 || at + length > text.size()) return 0;
  point = length == 1 ? lead : lead & (0x7Fu >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    point = point << 6 | (byte(at + i) & 0x3F);
  }
  constexpr uint32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (point < Least[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
  return length;
}

// Characters that show as nothing, or as a blank where none is expected.
bool invisible(uint32_t point) {
  return point == 0xA0 || point == 0xAD || (point >= 0x200B && point <= 0x200F) ||
         (point >= 0x2028 && point <= 0x202E) || point == 0x2060 || point == 0xFEFF;
}

}  // namespace

std::string shortNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string escapedText(const std::string& text) {
  std::string out;
  char code[16];
  for (std::size_t at = 0; at < text.size();) {
    uint32_t point = 0;
    const std::size_t length = utf8At(text, at, point);
    if (length == 0 || point < 0x20 || point == 0x7F) {
      std::snprintf(code, sizeof code, "\\x%02X", unsigned(static_cast<unsigned char>(text[at])));
      out += code;
      ++at;
    } else if (invisible(point)) {
      std::snprintf(code, sizeof code, "\\u%04X", unsigned(point));
      out += code;
      at += length;
    } else {
      out.append(text, at, length);
      at += length;
    }
  }
  return out;
}

std::string formatProblem(const ContentProblem& problem) {
  std::string line = problem.path;
  // Appended piece by piece: GCC 12 takes "x" + a string temporary for an
  // overlapping copy (a -Wrestrict false alarm).
  if (problem.line > 0) {
    line += ':';
    line += std::to_string(problem.line);
  }
  if (problem.textureId >= 0) {
    line += " (texture id ";
    line += std::to_string(problem.textureId);
    line += ')';
  }
  line += problem.warning ? ": warning: " : ": ";
  return escapedText(line + problem.message);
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
