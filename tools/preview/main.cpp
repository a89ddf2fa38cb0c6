// preview - plays the show live in a window from any moment, with its music,
// pause, seek, segment jumps, loop and reload of the content (see
// usageText in options.cpp for the options and keys).
//
// Paths on the command line are taken relative to the folder preview is
// started in; the show runs in its content folder (by default the folder of
// this program, where the build generates the content). S saves into the
// folder started in, or the --png folder: never into the content, which an
// author ships.
// Exit codes: 0 when the viewer quits, 1 when the show cannot start (said
// why on standard error), 2 for bad arguments.
// Depends on every piece beside it.
#include "options.h"
#include "platform/platform.h"
#include "session.h"
#include "../version.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

namespace fs = std::filesystem;

}  // namespace

int main(int argc, char** argv) {
  if (tools::versionAsked(argc, argv, "preview")) return 0;
  const std::vector<std::string> all = platform::programArguments(argc, argv);
  const std::vector<std::string> args(all.begin() + (all.empty() ? 0 : 1), all.end());
  preview::Options options;
  std::string error;
  if (!preview::parseOptions(args, options, error)) {
    std::fprintf(stderr, "preview: %s\n%s", error.c_str(), preview::usageText());
    return ExitUsage;
  }
  if (options.help) {
    std::fputs(preview::usageText(), stdout);
    return 0;
  }
  fixedgl::choose(options.gl);

  preview::Settings settings;
  settings.fps = preview::PreviewFps;
  std::error_code failure;
  const fs::path content =
      platform::pathFromUtf8(options.contentDir.empty() ? platform::programFolder() : options.contentDir);
  const fs::path made = fs::absolute(content, failure);
  settings.contentDir = platform::utf8FromPath((failure ? content : made).lexically_normal());
  const fs::path shots =
      options.shotDir.empty() ? fs::current_path(failure) : platform::pathFromUtf8(options.shotDir);
  const fs::path shotsMade = fs::absolute(shots, failure);
  settings.shotDir = platform::utf8FromPath((failure ? shots : shotsMade).lexically_normal());
  settings.startFrame = preview::startFrameFor(options.fromSeconds, options.segment, settings.fps);
  settings.loop = options.loop;
  settings.fullscreen = options.fullscreen;
  return preview::runPreview(settings) == 0 ? 0 : ExitFailed;
}
