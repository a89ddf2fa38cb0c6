// test_main.cpp - the entry of every test program.
//
// Tests run headless (support/system.h): on Linux GL through SDL's offscreen
// driver (Mesa's llvmpipe) and sound through SDL's dummy driver, unless the
// caller chose otherwise; on Windows boxes are written to standard error.
// TALV_SOURCE_DIR and TALV_BIN_DIR tell tests where the repository and this
// build's programs are. Buffer swaps are not paced: tests run frames as fast
// as they can be drawn (the pacing has tests of its own).
#include "platform/platform.h"
#include "support/system.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testsupport::makeHeadless();
  testsupport::setEnvironmentDefault("TALV_SOURCE_DIR", TALV_SOURCE_DIR);
  testsupport::setEnvironmentDefault("TALV_BIN_DIR", TALV_BIN_DIR);
  platform::setSwapPacing(0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
