// random.cpp - the classic linear congruential generator.
#include "effects/random.h"

namespace effects {
namespace {

uint32_t randomState = 1;

}  // namespace

int32_t drawRandom() {
  randomState = randomState * 214013u + 2531011u;
  return int32_t((randomState >> 16) & RandomMax);
}

void resetRandom(uint32_t state) { randomState = state; }

}  // namespace effects
