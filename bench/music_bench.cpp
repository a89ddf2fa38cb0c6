// Synthesis time of the demo's music: the whole piece, and its parts.
// The whole piece should take a few seconds on a two-core machine.
#include <benchmark/benchmark.h>

#include "music/master.h"
#include "music/mixer.h"
#include "music/music.h"
#include "music/score.h"

namespace {

void BM_WholePiece(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<float> piece = music::renderScore(0.0, music::pieceSeconds());
    benchmark::DoNotOptimize(piece.data());
  }
  state.counters["music_s"] = music::pieceSeconds();
}
BENCHMARK(BM_WholePiece)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScoreOnly(benchmark::State& state) {
  for (auto _ : state) {
    music::Score score = music::buildScore();
    benchmark::DoNotOptimize(score.events.data());
  }
}
BENCHMARK(BM_ScoreOnly)->Unit(benchmark::kMillisecond);

// Mixing without mastering, to see what the master stage costs.
void BM_MixOnly(benchmark::State& state) {
  const music::Score score = music::buildScore();
  for (auto _ : state) {
    std::vector<float> mix = music::mixScore(score, music::PieceFrames);
    benchmark::DoNotOptimize(mix.data());
  }
}
BENCHMARK(BM_MixOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
