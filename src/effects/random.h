// random.h - the demo's random generator: the classic linear congruential
// generator of the C library's rand(), written out so that every platform
// draws the same numbers (and so the same particle clouds).
//
// One process-wide state, starting at 1 and never reseeded by the demo.
// Depends on nothing.
#pragma once

#include <cstdint>

namespace effects {

constexpr int32_t RandomMax = 0x7FFF;  // largest value a draw returns

// state = state * 214013 + 2531011 (mod 2^32); returns (state >> 16) & 0x7FFF.
int32_t drawRandom();

// Puts the generator back to its initial state (for tests and tools that
// replay start-up in one process).
void resetRandom(uint32_t state = 1);

// The generator's state now, for putting it back later with resetRandom.
uint32_t randomState();

}  // namespace effects
