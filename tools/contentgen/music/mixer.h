// mixer.h - turns the score's notes into one unmastered stereo mix.
//
// Every note is rendered by its voice and added, panned and levelled, into
// three buses: dry, echo send and room send. Basses, pads and plucks are
// ducked a little under each kick, so the groove breathes. The echo also
// feeds the room. Nothing here limits or normalises: that is master.h.
// Depends on score.h, voices.h, delay.h and reverb.h.
#pragma once

#include <cstddef>
#include <vector>

#include "music/score.h"

namespace music {

// Interleaved stereo of the first `frames` frames of the piece. Notes still
// sounding at the end are cut there; the result equals the same frames of
// a longer mix.
std::vector<float> mixScore(const Score& score, std::size_t frames);

}  // namespace music
