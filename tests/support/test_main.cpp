// test_main.cpp - the entry of every test program.
//
// Tests run headless: GL through SDL's offscreen driver (Mesa's llvmpipe)
// and sound through SDL's dummy driver, unless the caller chose otherwise.
// TALV_SOURCE_DIR and TALV_BIN_DIR tell tests where the repository and this
// build's programs are. Buffer swaps are not paced: tests run frames as fast
// as they can be drawn (the pacing has tests of its own).
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("TALV_SOURCE_DIR", TALV_SOURCE_DIR, 0);
  setenv("TALV_BIN_DIR", TALV_BIN_DIR, 0);
  platform::setSwapPacing(0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
