// scratch.cpp - scratchFolder and the removal of the scratch root.
#include "support/scratch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

namespace testsupport {

namespace fs = std::filesystem;

namespace {

fs::path scratchRoot() {
  const char* tmp = std::getenv("TMPDIR");
  std::error_code failure;
  const std::string program = fs::read_symlink("/proc/self/exe", failure).filename().string();
  return fs::path(tmp && *tmp ? tmp : "/tmp") /
         ((program.empty() ? std::string("talv-tests") : program) + "-" + std::to_string(getpid()));
}

struct ScratchCleanup : ::testing::Environment {
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(scratchRoot(), ignored);
  }
};
[[maybe_unused]] ::testing::Environment* const cleanup =
    ::testing::AddGlobalTestEnvironment(new ScratchCleanup);

}  // namespace

fs::path scratchFolder(const std::string& name) {
  const fs::path folder = scratchRoot() / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

}  // namespace testsupport
