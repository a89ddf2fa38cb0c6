// The Win32 clock, context query and program folder: the timer is
// timeGetTime's count and the switch goes back to it, the folder is the
// executable's own without a separator at its end, and entering it makes it
// the current directory.
#include "platform/doubles/doubles.h"
#include "platform/doubles/headless_gl.h"
#include "platform/platform.h"
#include "platform/text_file.h"

#include "platform/win32.h"
#include <mmsystem.h>

#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace {

std::string currentDirectory() {
  char path[MAX_PATH] = {};
  const DWORD length = GetCurrentDirectoryA(MAX_PATH, path);
  return std::string(path, length);
}

TEST(Win32Timer, RealTimerIsTimeGetTimesCountAndTheSwitchReturnsToIt) {
  // Read between two readings of timeGetTime, it lies between them.
  const DWORD before = timeGetTime();
  const uint32_t ours = readMilliseconds();
  const DWORD after = timeGetTime();
  EXPECT_LE(uint32_t(ours - before), uint32_t(after - before));

  {
    doubles::ManualTimer timer(0xFFFFFFF0u);
    EXPECT_EQ(readMilliseconds(), 0xFFFFFFF0u);
    timer.advance(0x20);
    EXPECT_EQ(readMilliseconds(), 0x10u);  // wrapped
  }
  // Back on the real clock: it moves with Sleep, never backwards.
  const uint32_t a = readMilliseconds();
  Sleep(30);
  const uint32_t b = readMilliseconds();
  EXPECT_GE(uint32_t(b - a), 29u);
  EXPECT_LT(uint32_t(b - a), 0x80000000u);
  EXPECT_LE(uint32_t(b - timeGetTime()), 1u);  // the same count, not the manual one
}

TEST(Win32ContextQuery, FollowsWglsCurrentContext) {
  std::string error;
  ASSERT_TRUE(makeHeadlessGlCurrent(error)) << error;
  EXPECT_TRUE(glContextCurrent());
  releaseHeadlessGl();
  EXPECT_FALSE(glContextCurrent());
  ASSERT_TRUE(makeHeadlessGlCurrent(error)) << error;
  EXPECT_TRUE(glContextCurrent());
}

TEST(Win32ProgramFolder, IsTheExecutablesFolderAndEnteringItMakesItCurrent) {
  char module[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameA(nullptr, module, MAX_PATH), 0u);
  const std::string exe = module;
  const std::string folder = programFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_NE(folder.back(), '\\');
  EXPECT_NE(folder.back(), '/');
  EXPECT_EQ(exe.substr(0, folder.size()), folder);
  EXPECT_EQ(exe.find_first_of("\\/", folder.size() + 1), std::string::npos);  // no folder between
  EXPECT_TRUE(isRegularFile(exe.c_str()));

  const std::string before = currentDirectory();
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
  ASSERT_TRUE(enterProgramFolder());
  EXPECT_EQ(currentDirectory(), folder);
  ASSERT_TRUE(SetCurrentDirectoryA(before.c_str()));
}

}  // namespace
