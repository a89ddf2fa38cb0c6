// musicwav - listening and measuring aid for the demo's music.
//
//   musicwav OUT.wav FROM TO   writes seconds [FROM, TO) of the piece as WAV
//   musicwav --report          renders the whole piece and prints, per
//                              section, peak, RMS (also per bar) and DC, plus the integrated
//                              loudness and the time the synthesis took
// Not a part of the demo; depends on the music library only.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "music/loudness.h"
#include "music/music.h"
#include "music/score.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: musicwav OUT.wav FROM TO\n       musicwav --report\n");
  return 2;
}

bool parseSeconds(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end != text && *end == '\0';
}

int report() {
  const auto start = std::chrono::steady_clock::now();
  const std::vector<float> piece = music::renderScore(0.0, music::pieceSeconds());
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("synthesis: %.2f s for %.2f s of music\n", seconds, music::pieceSeconds());
  for (int s = 0; s < music::SectionCount; ++s) {
    const int first = music::SectionStartBeat[std::size_t(s)];
    const int last =
        s + 1 < music::SectionCount ? music::SectionStartBeat[std::size_t(s) + 1] : music::PieceBeats;
    const music::Levels m = music::measureLevels(piece, std::size_t(first) * music::SamplesPerBeat,
                                                 std::size_t(last) * music::SamplesPerBeat);
    std::printf("section %d %7.2f..%7.2f s  peak %6.2f dBFS  rms %6.2f dBFS  dc %+.5f %+.5f\n", s,
                music::beatSeconds(first), music::beatSeconds(last), music::toDb(m.peak), music::toDb(m.rms),
                m.dcLeft, m.dcRight);
    std::printf("  rms per bar:");
    for (int bar = first; bar < last; bar += 4) {
      const music::Levels b =
          music::measureLevels(piece, std::size_t(bar) * music::SamplesPerBeat,
                               std::size_t(std::min(bar + 4, last)) * music::SamplesPerBeat);
      std::printf(" %.0f", music::toDb(b.rms));
    }
    std::printf("\n");
  }
  const music::Levels all = music::measureLevels(piece, 0, piece.size() / 2);
  std::printf("whole: peak %.2f dBFS, rms %.2f dBFS, integrated %.2f LUFS\n", music::toDb(all.peak),
              music::toDb(all.rms), music::integratedLoudness(piece, music::SampleRate));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--report") return report();
  if (argc != 4) return usage();
  double from = 0.0;
  double to = 0.0;
  if (!parseSeconds(argv[2], from) || !parseSeconds(argv[3], to)) return usage();
  std::string error;
  if (!music::writeWavExcerpt(argv[1], from, to, error)) {
    std::fprintf(stderr, "musicwav: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
