// voices.h - renders one note of any instrument into a stereo buffer.
//
// A note is rendered on its own, from its start until its envelope has
// fully released, so it sounds the same however much of the piece around it
// is rendered. Noise and oscillator start phases come from the seed. The
// pan and sends are the mixer's; a voice only shapes the sound. Melodic
// voices live in voices.cpp, the drum kit in drums.cpp.
#pragma once

#include <cstdint>
#include <vector>

#include "music/score.h"

namespace music {

// Replaces `out` with the note's interleaved stereo samples, gate and tail.
// Never longer than the gate plus MaxTailSeconds.
void renderVoice(const NoteEvent& note, std::uint64_t seed, std::vector<float>& out);

// Drum voices (Kick .. Riser), for a note already sanitised; renderVoice
// calls it.
void renderDrum(const NoteEvent& note, std::uint64_t seed, std::vector<float>& out);

// The note with out-of-range or non-finite velocity, brightness and note
// number replaced by the nearest sound value (velocity NaN: silent).
NoteEvent sanitized(const NoteEvent& note);

constexpr double MaxTailSeconds = 4.0;

}  // namespace music
