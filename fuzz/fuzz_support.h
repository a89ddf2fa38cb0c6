// fuzz_support.h - what every reader fuzz target needs: a quiet, surviving
// process (no boxes shown, process ends caught, reader chatter on standard
// output dropped), a scratch directory, and the input written to a file
// there, since the readers take paths.
// Depends on the platform layer and its doubles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

// The scratch directory of this fuzzing process (created on first use).
const std::string& scratchDirectory();

// Writes the input to a file of the given name in the scratch directory and
// returns its path.
std::string writeInput(const char* name, const uint8_t* data, std::size_t size);

// Runs body with boxes silenced and process ends turned into a return.
// Returns the exit code the process would have ended with, or -1.
template <typename Body>
int survive(Body body);

// Silences standard output once (the LWOB reader prints its format errors
// there) and sets the process up for survive().
void quietProcess();

}  // namespace fuzzing

#include "platform/doubles/doubles.h"

namespace fuzzing {

template <typename Body>
int survive(Body body) {
  platform::doubles::BoxRecorder boxes;  // records instead of showing; cleared each run
  platform::doubles::ProcessEndTrap trap;
  try {
    body();
  } catch (const platform::doubles::ProcessEnded& ended) {
    return ended.exitCode;
  }
  return -1;
}

}  // namespace fuzzing
