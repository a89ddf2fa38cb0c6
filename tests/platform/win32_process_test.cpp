// The Win32 clock, context query and program folder: the timer is
// timeGetTime's count and the switch goes back to it, the folder is the
// executable's own without a separator at its end, and entering it makes it
// the current directory. A copy of this program in a folder named outside
// the ANSI code page finds its folder and gets its arguments in UTF-8.
// Needs: win32
#include "platform/doubles/doubles.h"
#include "platform/doubles/headless_gl.h"
#include "platform/platform.h"
#include "platform/text_file.h"
#include "support/fixture_writers.h"

#include "platform/win32/win32.h"
#include <mmsystem.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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

constexpr DWORD CopyWait = 120000;  // ms; a test program under Wine starts in seconds

// Run only as the copy the test below starts (the name keeps it out of
// ordinary runs): writes into its own folder what it was given, one a line.
TEST(Win32ProgramCopy, DISABLED_ReportsItsFolderAndArguments) {
  const std::string folder = programFolder();
  const std::vector<std::string> args = programArguments(__argc, __argv);
  ASSERT_TRUE(enterProgramFolder());
  std::string report = folder + "\n" + currentFolder() + "\n";
  for (size_t i = 1; i < args.size(); ++i)
    if (args[i].rfind("--gtest", 0) != 0) report += args[i] + "\n";
  std::FILE* out = createNewFile("report.txt");  // in the folder just entered
  ASSERT_TRUE(out);
  ASSERT_EQ(std::fwrite(report.data(), 1, report.size(), out), report.size());
  ASSERT_EQ(std::fclose(out), 0);
}

TEST(Win32ProgramFolder, OutsideTheCodePageFolderAndArgumentsArriveInUtf8) {
  namespace fs = std::filesystem;
  wchar_t self[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  const fs::path root =
      fs::temp_directory_path() / ("talv_win32_process_" + std::to_string(GetCurrentProcessId()));
  const fs::path folder = root / L"Дмитрий 東京";
  fs::remove_all(root);  // Wine reuses process ids, and a failed run leaves its files
  fs::create_directories(folder);
  const fs::path copy = folder / L"копия.exe";
  ASSERT_TRUE(CopyFileW(self, copy.c_str(), FALSE));

  // Started from another folder, as from a shortcut or a console elsewhere.
  std::wstring commandLine = L"\"" + copy.wstring() +
                             L"\" --gtest_also_run_disabled_tests "
                             L"--gtest_filter=Win32ProgramCopy.DISABLED_ReportsItsFolderAndArguments "
                             L"\"аргумент с пробелом\" Ωmega \"say \\\"да\\\"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(copy.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             root.c_str(), &startup, &process));
  const DWORD waited = WaitForSingleObject(process.hProcess, CopyWait);
  DWORD exitCode = 1;
  GetExitCodeProcess(process.hProcess, &exitCode);
  if (waited != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  ASSERT_EQ(waited, WAIT_OBJECT_0);
  EXPECT_EQ(exitCode, 0u);

  const std::string report = testsupport::readFileBytes(folder / L"report.txt");
  ASSERT_FALSE(report.empty()) << "the copy wrote no report";
  const std::string folderName = root.string() + "\\Дмитрий 東京";  // the root is ASCII
  EXPECT_EQ(report, folderName + "\n" + folderName + "\n" + "аргумент с пробелом\nΩmega\nsay \"да\"\n");
  std::error_code ignored;
  fs::remove_all(root, ignored);
}

}  // namespace
