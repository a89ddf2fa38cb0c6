// main.cpp - contentgen [--force | --if-safe] OUTDIR: writes the demo's
// original content set into OUTDIR (textures, texture list, scenes, meshes
// and the music), and says in one line what it wrote and where;
// contentgen --icons OUTDIR: the desktop icon at the theme's sizes.
//
// It never overwrites a file that differs from what it last wrote there
// (manifest.h): such files are listed and nothing is written, unless
// --force. --if-safe lists them too but ends with exit code 0, for the
// build, which regenerates its program folder only when that is safe.
// Exit codes: 0 done (or left alone with --if-safe), 1 a file could not be
// made or files are in the way (the reason on standard error), 2 wrong
// usage.
// Depends on assets/content.h, music/music.h and manifest.h.
#include "assets/content.h"
#include "assets/icon.h"
#include "manifest.h"
#include "music/music.h"
#include "../version.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

const char* const MusicFile = "data/matrix2.voc";

// The whole set into one folder: the assets, then the music.
bool writeContentSet(const std::string& folder, std::string& error) {
  return assets::writeAssets(folder, error) && music::writeMusic(folder + "/" + MusicFile, error);
}

const char* why(manifest::Standing standing) {
  switch (standing) {
    case manifest::Standing::Changed: return "changed since contentgen wrote it";
    case manifest::Standing::Unknown: return "not written by contentgen, or by one before it kept a manifest";
    case manifest::Standing::NotPlain: return "a folder, link or other special file";
    default: return "";
  }
}

// Says what was written, or what stopped the run, and gives the exit code.
int report(const manifest::Outcome& outcome, const std::string& outDir, bool ifSafe) {
  for (const std::string& warning : outcome.warnings)
    std::fprintf(stderr, "contentgen: warning: %s\n", warning.c_str());
  if (outcome.result == manifest::Result::Failed) {
    std::fprintf(stderr, "contentgen: %s\n", outcome.error.c_str());
    return 1;
  }
  std::error_code failure;
  const std::filesystem::path absolute = std::filesystem::absolute(outDir, failure).lexically_normal();
  const std::filesystem::path where = failure ? std::filesystem::path(outDir) : absolute;
  int conflicts = 0, same = 0;
  for (const manifest::FileStanding& file : outcome.files) {
    conflicts += manifest::isConflict(file.standing);
    same += file.standing == manifest::Standing::Same;
  }
  if (outcome.result == manifest::Result::Stopped) {
    std::fprintf(stderr, "contentgen: %d file%s in %s differ%s from what contentgen last wrote there:\n",
                 conflicts, conflicts == 1 ? "" : "s", where.c_str(), conflicts == 1 ? "s" : "");
    for (const manifest::FileStanding& file : outcome.files) {
      if (manifest::isConflict(file.standing))
        std::fprintf(stderr, "  %s: %s\n", file.path.c_str(), why(file.standing));
    }
    if (ifSafe) {
      std::fprintf(stderr,
                   "contentgen: left %s as it is (not regenerated); contentgen --force %s "
                   "replaces these files\n",
                   where.c_str(), where.c_str());
      return 0;
    }
    std::fprintf(stderr,
                 "contentgen: nothing written; to keep these files generate into another "
                 "folder, to replace them: contentgen --force %s\n",
                 where.c_str());
    return 1;
  }
  for (const manifest::FileStanding& file : outcome.files) {
    if (manifest::isConflict(file.standing))
      std::fprintf(stderr, "contentgen: replaced %s (%s)\n", file.path.c_str(), why(file.standing));
  }
  std::printf("contentgen: wrote the content set into %s: %d files", where.c_str(),
              int(outcome.files.size()));
  if (same > 0) std::printf(", %d of them already as they were", same);
  std::printf("\n");
  return 0;
}

constexpr const char* Usage =
    "usage: contentgen [--force | --if-safe] OUTDIR\n"
    "       contentgen --icons OUTDIR\n"
    "writes the demo's content set (texture.dat, textures/, data/) into OUTDIR\n"
    "and lists it in OUTDIR/.contentgen-manifest. A file there that differs from\n"
    "what contentgen last wrote (an edit, or a file of your own) stops it: the\n"
    "files are listed, nothing is written, exit code 1.\n"
    "  --force    replace such files too\n"
    "  --if-safe  leave the folder as it is when such files are there, exit code 0\n"
    "With --icons it writes the desktop icon as OUTDIR/hicolor/NxN/apps/talvenhold.png.\n"
    "(a folder whose name starts with '-' is given as ./-NAME)\n"
    "--version prints the version\n";

}  // namespace

int main(int argc, char** argv) {
  if (tools::versionAsked(argc, argv, "contentgen")) return 0;
  if (argc == 3 && std::string(argv[1]) == "--icons") {
    std::string error;
    if (!assets::writeIcons(argv[2], error)) {
      std::fprintf(stderr, "contentgen: %s\n", error.c_str());
      return 1;
    }
    return 0;
  }
  bool force = false;
  bool ifSafe = false;
  std::string outDir;
  int folders = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(Usage, stdout);
      return 0;
    }
    if (arg == "--force") {
      force = true;
    } else if (arg == "--if-safe") {
      ifSafe = true;
    } else if (!arg.empty() && arg[0] != '-') {  // an option is never taken for a folder
      outDir = arg;
      ++folders;
    } else {
      folders = -1;
      break;
    }
  }
  if (folders != 1 || (force && ifSafe)) {
    std::fputs(Usage, stderr);
    return 2;
  }

  return report(manifest::writeSetInto(outDir, writeContentSet, force), outDir, ifSafe);
}
