// music.h - the demo's original music: render it, write it.
//
// The piece is about 212 s of 44.1 kHz stereo in A minor at 125 beats a
// minute, synthesised here from the score in score.cpp; the same samples
// on every run. writeMusic stores it as Ogg Vorbis (the demo keeps the file
// name data/matrix2.voc; the player recognises the format by its content)
// with a fixed stream serial, so the file is the same, byte for byte, too.
// Rendering is deterministic and single-threaded. Depends on libsndfile for
// the file output only.
#pragma once

#include <string>
#include <vector>

namespace music {

constexpr int SampleRate = 44100;  // frames per second
constexpr int Channels = 2;

// Length of the piece in seconds.
double pieceSeconds();

// Mastered interleaved stereo of [fromSeconds, toSeconds) of the piece; the
// range is clamped to the piece. An empty or inverted range, or a NaN bound,
// gives an empty result. The samples equal the same stretch of the whole
// piece (the render always runs from the start, so a late excerpt costs
// nearly as much as the whole piece).
std::vector<float> renderScore(double fromSeconds, double toSeconds);

// Renders the whole piece and writes it as Ogg Vorbis (quality about 0.55).
// On failure returns false and says why in `error`; no partial file is left.
bool writeMusic(const std::string& path, std::string& error);

// Writes [fromSeconds, toSeconds) as 16-bit WAV, for listening and analysis.
bool writeWavExcerpt(const std::string& path, double fromSeconds, double toSeconds, std::string& error);

}  // namespace music
