// contentcheck - lists every problem of a content folder, one a line, as
// "PATH:LINE: message" or "PATH: message" (PATH relative to the folder,
// "warning: " before the message of a warning), then a one-line summary
// naming the folder it read.
//
//   contentcheck [DIR]
//
// DIR defaults to the current folder when it holds a texture.dat (an author
// standing in their content), else to the folder holding this program, where
// the build puts the demo and its generated content. Exit codes: 0 no errors
// (warnings alone give 0), 1 errors, 2 bad arguments. Nothing is shown in a window and no
// sound is made: the music is decoded on a silent audio output.
// Depends on checking/content_check.h.
#include "audio/audio.h"
#include "checking/content_check.h"
#include "platform/platform.h"
#include "../version.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int ExitClean = 0;
constexpr int ExitProblems = 1;
constexpr int ExitUsage = 2;

const char* const Usage =
    "usage: contentcheck [DIR]\n"
    "  DIR     the content folder (texture.dat, data/, the bitmaps); default: the current folder\n"
    "          when it holds a texture.dat, else the folder of this program\n"
    "  --help  this text\n"
    "  --version  the version\n"
    "Exit codes: 0 no errors (warnings alone give 0), 1 errors found, 2 bad arguments.\n";

int usageError(const std::string& problem) {
  std::fprintf(stderr, "contentcheck: %s\n%s", problem.c_str(), Usage);
  return ExitUsage;
}

// Whether the folder holds an entry named texture.dat, of whatever kind: the
// mark of a content folder (the check itself says when it is not a file).
bool holdsTextureList(const std::string& folder) {
  std::error_code error;
  return fs::symlink_status(platform::pathFromUtf8(folder) / "texture.dat", error).type() !=
             fs::file_type::not_found &&
         !error;
}

// The folder as the summary names it: absolute, links resolved.
std::string fullPath(const std::string& folder) {
  std::error_code error;
  const fs::path path = fs::canonical(platform::pathFromUtf8(folder), error);
  return error ? folder : platform::utf8FromPath(path);
}

}  // namespace

int main(int argc, char** argv) {
  if (tools::versionAsked(argc, argv, "contentcheck")) return 0;
  const std::vector<std::string> args = platform::programArguments(argc, argv);
  const char* folder = nullptr;
  for (size_t i = 1; i < args.size(); ++i) {
    const char* arg = args[i].c_str();
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      std::fputs(Usage, stdout);
      return ExitClean;
    }
    if (arg[0] == '-' && arg[1] != '\0') return usageError(std::string("unknown option ") + arg);
    if (folder) return usageError("too many arguments");
    folder = arg;
  }
  const std::string here = platform::programFolder();
  const std::string dir = folder ? folder : holdsTextureList(".") ? "." : here.empty() ? "." : here;
  if (dir.empty() || !platform::isFolder(dir.c_str())) return usageError("no folder " + dir);

  platform::useSilentAudioOutput();  // the music is decoded, never heard
  const checking::ContentReport report = checking::checkContent(dir);
  for (const checking::ContentProblem& problem : report.problems)
    std::printf("%s\n", checking::formatProblem(problem).c_str());

  const checking::SceneTally* busiest = nullptr;
  for (const checking::SceneTally& scene : report.scenes)
    if (!busiest || scene.triangles > busiest->triangles) busiest = &scene;
  std::printf("contentcheck: %d error%s, %d warning%s in %s", report.errors(),
              report.errors() == 1 ? "" : "s", report.warnings(), report.warnings() == 1 ? "" : "s",
              fullPath(dir).c_str());
  if (busiest)
    std::printf(" (busiest scene %s: %lld of %lld triangles a frame)", busiest->path.c_str(),
                static_cast<long long>(busiest->triangles), static_cast<long long>(checking::TriangleBudget));
  std::printf("\n");
  return report.errors() > 0 ? ExitProblems : ExitClean;
}
