// random.cpp - the classic linear congruential generator.
#include "effects/random.h"

namespace effects {
namespace {

uint32_t state = 1;

}  // namespace

int32_t drawRandom() {
  state = state * 214013u + 2531011u;
  return int32_t((state >> 16) & RandomMax);
}

void resetRandom(uint32_t to) { state = to; }

uint32_t randomState() { return state; }

}  // namespace effects
