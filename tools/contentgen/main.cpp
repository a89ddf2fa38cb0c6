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
// usage. Built with the music synthesiser when it is part of the build
// (TALV_HAVE_MUSIC); otherwise the music file is a quiet WAV of the piece's
// full length, so the demo still runs to its end.
// Depends on assets/content.h, music/music.h and manifest.h.
#include "assets/content.h"
#include "assets/icon.h"
#include "manifest.h"
#include "../version.h"

#ifdef TALV_HAVE_MUSIC
#include "music/music.h"
#endif

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

const char* const MusicFile = "data/matrix2.voc";

#ifndef TALV_HAVE_MUSIC
// A silent 8-bit mono WAV: 212 s at 22050 Hz, longer than the demo's 211 s.
constexpr uint32_t PlaceholderRate = 22050;
constexpr uint32_t PlaceholderSeconds = 212;

void put16(std::string& out, uint16_t value) {
  out.push_back(char(value & 0xFF));
  out.push_back(char(value >> 8));
}
void put32(std::string& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(char((value >> shift) & 0xFF));
}

bool writePlaceholderMusic(const std::string& path, std::string& error) {
  const uint32_t samples = PlaceholderRate * PlaceholderSeconds;
  std::string header = "RIFF";
  put32(header, 36 + samples);
  header += "WAVEfmt ";
  put32(header, 16);
  put16(header, 1);  // PCM
  put16(header, 1);  // mono
  put32(header, PlaceholderRate);
  put32(header, PlaceholderRate);  // bytes per second
  put16(header, 1);                // block align
  put16(header, 8);                // bits per sample
  header += "data";
  put32(header, samples);
  const std::string silence(samples, char(0x80));  // 8-bit PCM is unsigned, 128 = 0
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"),
                                                        &std::fclose);
  if (!file || std::fwrite(header.data(), 1, header.size(), file.get()) != header.size() ||
      std::fwrite(silence.data(), 1, silence.size(), file.get()) != silence.size() ||
      std::fclose(file.release()) != 0) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}
#endif

bool writeMusicFile(const std::string& path, std::string& error) {
#ifdef TALV_HAVE_MUSIC
  return music::writeMusic(path, error);
#else
  return writePlaceholderMusic(path, error);
#endif
}

// The whole set into one folder: the assets, then the music.
bool writeContentSet(const std::string& folder, std::string& error) {
  return assets::writeAssets(folder, error) && writeMusicFile(folder + "/" + MusicFile, error);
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
      std::fprintf(stderr, "contentgen: left %s as it is (not regenerated); contentgen --force %s "
                   "replaces these files\n", where.c_str(), where.c_str());
      return 0;
    }
    std::fprintf(stderr, "contentgen: nothing written; to keep these files generate into another "
                 "folder, to replace them: contentgen --force %s\n", where.c_str());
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
