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
