// music_place.cpp - where the music is in a recording of the program's
// sound output: the recording's time minus the music's, found by
// cross-correlation with the decoded music file at evenly spaced points, and
// how far that place moves over the run. scripts/music-drift.sh records a
// whole run and calls this; the figures are in docs/watching.md.
//
//   talv_music_place RECORDING.wav MUSIC [POINTS]
//
// Both files are read as the program reads music (16-bit WAV, Ogg Vorbis),
// mixed to mono. Each point's place is searched first at an eighth of the
// rate (its window, 1 s of the music, against the recording around the last
// point's place), then at the full rate around the best match. A point whose
// best match is weak (the music silent there, or not in the recording) is
// listed and left out of the figures.
// Not a benchmark of the Google Benchmark kind: a measurement run by hand.
// Depends on the platform's music stream.
#include "audio/music_stream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr size_t Coarse = 8;                 // the search's first pass at 1/Coarse of the rate
constexpr double WindowSeconds = 1.0;        // of the music, matched at each point
constexpr double FirstSearchSeconds = 20.0;  // the first point's place: 0 .. this
constexpr double SearchSeconds = 3.0;        // later points: within this of the last place
constexpr double FirstPointSeconds = 5.0;    // the points lie in [this, length - this]
constexpr double WeakMatch = 0.5;            // normalised correlation below this is no match
constexpr int DefaultPoints = 40;

// The whole file as mono samples, and its frequency; empty on failure.
std::vector<float> readMono(const char* path, uint32_t& frequency) {
  platform::MusicStream stream;
  std::string error;
  std::vector<float> mono;
  if (!platform::openMusicStream(stream, path, 0, 0, &error)) {
    std::fprintf(stderr, "music_place: %s\n", error.c_str());
    return mono;
  }
  frequency = stream.frequency;
  std::vector<int16_t> block(4096 * platform::MusicChannels);
  for (size_t got; (got = platform::readMusicFrames(stream, block.data(), 4096)) != 0;)
    for (size_t f = 0; f < got; ++f)
      mono.push_back(float((double(block[2 * f]) + double(block[2 * f + 1])) / 65536.0));
  return mono;
}

std::vector<float> decimated(const std::vector<float>& samples) {
  std::vector<float> out(samples.size() / Coarse);
  for (size_t i = 0; i < out.size(); ++i) {
    double sum = 0.0;
    for (size_t k = 0; k < Coarse; ++k) sum += samples[i * Coarse + k];
    out[i] = float(sum / Coarse);
  }
  return out;
}

// Normalised correlation of music[from, from + n) with recording[from + lag, ...).
double correlation(const std::vector<float>& music, const std::vector<float>& recording, size_t from,
                   size_t n, long lag) {
  if (long(from) + lag < 0 || size_t(long(from) + lag) + n > recording.size()) return -1.0;
  const float* a = music.data() + from;
  const float* b = recording.data() + size_t(long(from) + lag);
  double ab = 0.0, aa = 0.0, bb = 0.0;
  for (size_t i = 0; i < n; ++i) {
    ab += double(a[i]) * double(b[i]);
    aa += double(a[i]) * double(a[i]);
    bb += double(b[i]) * double(b[i]);
  }
  return aa > 0.0 && bb > 0.0 ? ab / std::sqrt(aa * bb) : -1.0;
}

// The lag in [low, high] with the best correlation, and that correlation.
long bestLag(const std::vector<float>& music, const std::vector<float>& recording, size_t from, size_t n,
             long low, long high, double& best) {
  long at = low;
  best = -2.0;
  for (long lag = low; lag <= high; ++lag) {
    const double c = correlation(music, recording, from, n, lag);
    if (c > best) {
      best = c;
      at = lag;
    }
  }
  return at;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: talv_music_place RECORDING.wav MUSIC [POINTS]\n");
    return 2;
  }
  const int points = argc > 3 ? std::max(2, std::atoi(argv[3])) : DefaultPoints;
  uint32_t recordingRate = 0, musicRate = 0;
  const std::vector<float> recording = readMono(argv[1], recordingRate);
  const std::vector<float> music = readMono(argv[2], musicRate);
  if (recording.empty() || music.empty()) return 1;
  if (recordingRate != musicRate) {
    std::fprintf(stderr, "music_place: the recording is at %u Hz, the music at %u Hz\n", recordingRate,
                 musicRate);
    return 1;
  }
  const double rate = musicRate;
  const std::vector<float> recordingCoarse = decimated(recording), musicCoarse = decimated(music);
  const double span = std::min(double(music.size()), double(recording.size())) / rate;
  const size_t window = size_t(WindowSeconds * rate);

  std::printf("%6s %10s %10s %6s\n", "music", "place ms", "moved ms", "match");
  long lastLag = 0;  // frames at the full rate
  bool first = true;
  double firstMs = 0.0, least = 1e30, most = -1e30;
  int matched = 0;
  for (int p = 0; p < points; ++p) {
    const double at = FirstPointSeconds + (span - 2 * FirstPointSeconds) * p / (points - 1);
    const size_t from = size_t(at * rate);
    const long reach = long((first ? FirstSearchSeconds : SearchSeconds) * rate / Coarse);
    const long centre = lastLag / long(Coarse);
    double quality = 0.0;
    const long coarse = bestLag(musicCoarse, recordingCoarse, from / Coarse, window / Coarse,
                                first ? 0 : centre - reach, centre + reach, quality);
    const long lag = bestLag(music, recording, from, window, coarse * long(Coarse) - long(2 * Coarse),
                             coarse * long(Coarse) + long(2 * Coarse), quality);
    const double ms = double(lag) * 1000.0 / rate;
    if (quality < WeakMatch) {
      std::printf("%6.1f %10s %10s %6.3f (no match)\n", at, "-", "-", quality);
      continue;
    }
    if (first) firstMs = ms;
    first = false;
    lastLag = lag;
    ++matched;
    least = std::min(least, ms - firstMs);
    most = std::max(most, ms - firstMs);
    std::printf("%6.1f %10.1f %10.1f %6.3f\n", at, ms, ms - firstMs, quality);
  }
  if (matched == 0) {
    std::printf("music_place: the music was not found in the recording\n");
    return 1;
  }
  std::printf(
      "music_place: %d of %d points matched; the place moved %+.1f .. %+.1f ms from where it "
      "started\n",
      matched, points, least, most);
  return 0;
}
