// capabilities.h - what the system the tests run on can do, as its folder
// declares (TALV_SYSTEM_CAN in src/platform/<system>/system.cmake, turned
// into TALV_CAN_* by tests/CMakeLists.txt), for the tests a system builds
// but cannot run: such a test skips and says why, rather than being left
// out by name.
// Depends on googletest.
#pragma once

#include <gtest/gtest.h>

namespace testsupport {

constexpr bool SystemCanDraw = TALV_CAN_GL != 0;                      // a GL context to draw in
constexpr bool SystemCanMakePipes = TALV_CAN_FIFO != 0;               // mkfifo makes a named pipe
constexpr bool SystemCanCaptureOutput = TALV_CAN_CAPTURE_OUTPUT != 0;  // googletest's capture of stdout, stderr

}  // namespace testsupport

// Skips the running test, saying why, when the system cannot do what it needs.
#define TALV_SKIP_UNLESS(can, why)                         \
  do {                                                     \
    if (!(can)) GTEST_SKIP() << "the system cannot " why; \
  } while (0)
