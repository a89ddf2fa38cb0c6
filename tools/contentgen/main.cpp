// main.cpp - contentgen OUTDIR: writes the demo's original content set into
// OUTDIR (textures, texture list, scenes, meshes and the music);
// contentgen --icons OUTDIR: the desktop icon at the theme's sizes.
//
// Exit codes: 0 done, 1 a file could not be made (the reason on standard
// error), 2 wrong usage. Built with the music synthesiser when it is part
// of the build (TALV_HAVE_MUSIC); otherwise the music file is a quiet WAV of
// the piece's full length, so the demo still runs to its end.
// Depends on assets/content.h and music/music.h.
#include "assets/content.h"
#include "assets/icon.h"
#include "../version.h"

#ifdef TALV_HAVE_MUSIC
#include "music/music.h"
#endif

#include <cstdint>
#include <cstdio>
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

constexpr const char* Usage =
    "usage: contentgen OUTDIR\n"
    "       contentgen --icons OUTDIR\n"
    "writes the demo's content set (texture.dat, textures/, data/) into OUTDIR,\n"
    "or with --icons the desktop icon as OUTDIR/hicolor/NxN/apps/talvenhold.png\n"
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
  const std::string outDir = argc == 2 ? argv[1] : "";
  if (outDir == "--help" || outDir == "-h") {
    std::fputs(Usage, stdout);
    return 0;
  }
  // An option is never taken for a folder to fill.
  if (outDir.empty() || outDir[0] == '-') {
    std::fputs(Usage, stderr);
    return 2;
  }
  std::string error;
  if (!assets::writeAssets(outDir, error) || !writeMusicFile(outDir + "/" + MusicFile, error)) {
    std::fprintf(stderr, "contentgen: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
