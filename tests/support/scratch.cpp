// scratch.cpp - scratchFolder and the removal of the scratch root.
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace testsupport {

namespace fs = std::filesystem;

namespace {

fs::path scratchRoot() {
  // TMPDIR (or the system's temporary folder), as temp_directory_path reads it.
  std::error_code failure;
  const std::string program = fs::read_symlink("/proc/self/exe", failure).filename().string();
  fs::path tmp = fs::temp_directory_path(failure);
  if (failure) tmp = fs::current_path();
  return tmp / ((program.empty() ? std::string("talv-tests") : program) + "-" + processTag());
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
