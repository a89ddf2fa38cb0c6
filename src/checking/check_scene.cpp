// check_scene.cpp - the scene part of the content check: one scene file
// loaded in the program's order by the program's loader, which reports each
// entry with how it converted the value; the check judges what the loader
// read and never converts a value itself.
//
// Before a FILENAME entry imports its mesh file, the observer tries the file
// (check_mesh.cpp) and keeps a refused one from the real import, so the rest
// of the scene file is still read. Errors: keywords and values the program
// stops at, reads otherwise than written or stores what draws nothing with,
// lights beyond GL's, the process's entry limit falling inside the file, and
// fewer meshes or magnets than the timeline moves. Warnings: a scene over the
// triangle budget, and a line that adds a mesh, light or magnet given twice
// in a row.
// Not here: the mesh files' own findings (check_mesh.cpp).
// Depends on the scene loader and its observer, the driver's scene files and
// what its segments move (driver/segments.h), and check_parts.h.
#include "checking/check_parts.h"

#include "driver/content.h"
#include "driver/segments.h"
#include "platform/platform.h"
#include "platform/text_file.h"
#include "scene/loader.h"
#include "scene/scene.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace checking {
namespace {

using platform::TextFile;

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

// A number value as the loader converted it ("%f"): the problem when the
// program reads it otherwise than written, or stores what draws nothing.
void checkNumber(SceneWatch& watch, const scene::SceneEntry& entry, const std::string& keyword,
                 const char* afterwards) {
  const float number = entry.read.numbers[0];
  const std::string value = quoted(entry.value);
  if (entry.read.fields != 1)
    watch.problem(entry.line, false,
                  keyword + " value " + value + " is not a number: the program keeps the previous value");
  else if (!std::isfinite(number))
    watch.problem(entry.line, false,
                  keyword + " value " + value + " is not a finite number (it reads as " +
                      shortNumber(number) + "): " + afterwards);
  else if (!onlyBlanks(entry.read.left))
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
  if (escapedText(entry.keyword) != entry.keyword)
    hint = " (it holds a character that does not show, escaped here)";
  else if (hasBlankOrLowerCase(entry.keyword, blank, lower))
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

// An entry that adds to the scene, given on the line after the same entry:
// a line given twice by mistake, which plays as written but adds a second
// mesh, light or magnet where the author meant one.
void checkRepeat(SceneWatch& watch, const scene::SceneEntry& entry) {
  using namespace scene;
  const int32_t code = entry.code;
  const std::string written = entry.keywordEnd == '=' ? std::string(entry.keyword) + "=" + entry.value : "";
  const bool repeated = !written.empty() && written == watch.lastEntry && entry.line == watch.lastLine + 1;
  const int32_t first = watch.lastLine;
  watch.lastEntry = written;
  watch.lastLine = entry.line;
  if (!repeated) return;
  const std::string again = "repeats line " + std::to_string(first) + " (" + written + "): ";
  if (code == KeywordFilename)
    watch.problem(entry.line, true,
                  again +
                      "the program imports the file twice, and the meshes after it take indices one higher "
                      "than the timeline moves by");
  else if (code == KeywordOmni || code == KeywordSpot)
    watch.problem(entry.line, true,
                  again + "a second light in the same place, twice as bright" +
                      (code == KeywordSpot ? " with a second glow" : ""));
  else if (code == KeywordAddMagnet)
    watch.problem(entry.line, true,
                  again +
                      "a second magnet in the same place, twice the pull, and the magnets after it take "
                      "indices one higher");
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
  const SceneValueKind kind = sceneValueKind(code);
  if (kind == SceneValueKind::MappingMode) {
    checkShading(watch, entry);
    return true;
  }
  if (kind == SceneValueKind::None) return true;  // TEXTUREMAPPING, ENVMAPPING, FLARE alone: no effect

  const std::string keyword = entry.keyword;
  const std::string value = entry.value;
  if (entry.keywordEnd != '=')
    watch.problem(entry.line, false,
                  "no '=' after " + keyword + ": the program takes the next line as its value");
  if (entry.valueCut)
    watch.problem(entry.line, false,
                  "value longer than " + std::to_string(SceneTextLimit) +
                      " characters: the program keeps the first " + std::to_string(SceneTextLimit));
  checkRepeat(watch, entry);
  checkEntryRanges(watch, entry);

  switch (kind) {
    case SceneValueKind::Path: {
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
    case SceneValueKind::Number:
      checkNumber(watch, entry, keyword,
                  code == KeywordScaleValue
                      ? "the program scales the meshes after it by that, and they vanish from the picture"
                      : "a fog end that is no distance");
      return true;
    case SceneValueKind::Integer: {  // TEXTUREID
      const int32_t id = entry.read.integer;
      if (entry.read.fields == 0) {
        watch.problem(
            entry.line, false,
            "TEXTUREID value " + quoted(value) + " is not a whole number: the program keeps the previous id");
      } else if (!onlyBlanks(entry.read.left)) {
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
    case SceneValueKind::Switch:
      if (value != "ON" && value != "OFF")
        watch.problem(entry.line, false,
                      keyword + " value " + quoted(value) +
                          " is neither ON nor OFF: the program reads it as " +
                          (entry.read.on ? "ON" : "OFF"));
      return true;
    case SceneValueKind::FourNumbers: {
      // The loader's "%f,%f,%f,%f": the fields it stored, and what it left.
      const float* numbers = entry.read.numbers;
      const int stored = entry.read.fields;
      // CAMERATARGET reads its fourth number and stores 0 in its place.
      const int checked = code == KeywordCameraTarget ? std::min(stored, 3) : stored;
      const bool finite = std::all_of(numbers, numbers + checked, [](float n) { return std::isfinite(n); });
      if (stored < 4)
        watch.problem(entry.line, false,
                      keyword + " value " + quoted(value) + " gives " + std::to_string(stored) +
                          " of its four numbers x,y,z,w (commas, no blank before a comma): the rest keep the "
                          "previous line's values");
      else if (finite && !onlyBlanks(entry.read.left))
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
    case SceneValueKind::None:
    case SceneValueKind::MappingMode: return true;  // taken above
  }
  return true;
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

}  // namespace

void checkScene(ContentReport& report, const char* programPath) {
  SceneWatch watch;
  watch.path = platform::mapPath(programPath);
  watch.report = &report;
  const std::size_t firstProblem = report.problems.size();
  scene::Scene scene;
  display::FailureLog log = quietLog();
  scene::setSceneLoadObserver({.entry = observeEntry, .context = &watch});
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
  checkSceneRanges(watch, scene);

  for (int k = 1; k <= driver::SegmentCount; ++k) {
    const driver::Segment& needs = driver::Segments[k - 1];
    if (needs.meshesMoved == 0 && needs.magnetsMoved == 0) continue;
    if (platform::mapPath(needs.scene) != watch.path) continue;
    if (int(scene.meshes.size()) >= needs.meshesMoved && int(scene.magnets.size()) >= needs.magnetsMoved)
      continue;
    std::string wants =
        "segment " + std::to_string(k) + " moves meshes 0 to " + std::to_string(needs.meshesMoved - 1);
    if (needs.magnetsMoved > 0) wants += " and magnets 0 to " + std::to_string(needs.magnetsMoved - 1);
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

}  // namespace checking
