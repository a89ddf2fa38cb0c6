// capture - runs the demo headless and silent at a fixed frame step and
// writes what it draws: PNG frames, an MP4 with the music, a contact sheet,
// a frame-time benchmark, the look figures or the parts' moments (see
// usageText in options.cpp).
//
// Paths given on the command line are taken relative to the folder capture
// is started in; the demo itself runs in its content folder (by default
// the folder of this program, where the build generates the content).
// Exit codes: 0 done, 1 failed (said why on standard error), 2 bad arguments.
// Depends on every piece beside it.
#include "bench.h"
#include "look.h"
#include "options.h"
#include "parts.h"
#include "platform/platform.h"
#include "pictures.h"
#include "sheet.h"
#include "video.h"
#include "../version.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

namespace fs = std::filesystem;

std::string absolute(const std::string& path) {
  std::error_code failure;
  const fs::path made = fs::absolute(platform::pathFromUtf8(path), failure);
  return failure ? path : platform::utf8FromPath(made.lexically_normal());
}

}  // namespace

int main(int argc, char** argv) {
  if (tools::versionAsked(argc, argv, "capture")) return 0;
  const std::vector<std::string> all = platform::programArguments(argc, argv);
  const std::vector<std::string> args(all.begin() + (all.empty() ? 0 : 1), all.end());
  capture::Options options;
  std::string error;
  if (!capture::parseOptions(args, options, error)) {
    std::fprintf(stderr, "capture: %s\n%s", error.c_str(), capture::usageText());
    return ExitUsage;
  }
  if (options.mode == capture::Mode::Help) {
    std::fputs(capture::usageText(), stdout);
    return 0;
  }

  // The demo runs in its content folder: every other path is fixed first.
  const fs::path here = platform::pathFromUtf8(platform::programFolder());
  if (options.contentDir.empty()) options.contentDir = platform::utf8FromPath(here);
  options.contentDir = absolute(options.contentDir);
  if (!platform::isFolder(options.contentDir.c_str())) {
    std::fprintf(stderr, "capture: the content folder %s does not exist\n", options.contentDir.c_str());
    return ExitFailed;
  }
  if (!options.pngDir.empty()) options.pngDir = absolute(options.pngDir);
  if (!options.videoPath.empty()) options.videoPath = absolute(options.videoPath);
  if (!options.sheetPath.empty()) options.sheetPath = absolute(options.sheetPath);
  if (options.mode == capture::Mode::Bench && options.jsonPath.empty())
    options.jsonPath = platform::utf8FromPath(here.parent_path() / "bench.json");  // build/bench.json
  if (!options.jsonPath.empty()) options.jsonPath = absolute(options.jsonPath);

  switch (options.mode) {
    case capture::Mode::Shots:
    case capture::Mode::Range: return capture::writePictures(options);
    case capture::Mode::Video: return capture::writeVideo(options);
    case capture::Mode::Sheet: return capture::writeSheet(options);
    case capture::Mode::Bench: return capture::runBench(options);
    case capture::Mode::Look: return capture::runLook(options);
    case capture::Mode::Parts: return capture::printParts(options);
    case capture::Mode::Help: break;
  }
  return 0;
}
