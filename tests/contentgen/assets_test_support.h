// assets_test_support.h - shared helpers of the content generator's tests:
// one generated content set per test process, file reading, and a scope
// that runs code inside a folder (the demo loads its content relative to
// the working directory).
#pragma once

#include "assets/content.h"
#include "support/fixture_writers.h"

#include <filesystem>
#include <string>

namespace assetstest {

// The content set (without music), generated once per process into a
// folder of its own. Empty when generation failed; `error` then says why.
inline const std::string& generatedContent(std::string* error = nullptr) {
  static std::string failure;
  static const std::string folder = [] {
    const std::string path = testsupport::tempDirectory() + "/content";
    return assets::writeAssets(path, failure) ? path : std::string();
  }();
  if (error) *error = failure;
  return folder;
}

inline std::string readFile(const std::string& path) { return testsupport::readFileBytes(path); }

// Runs inside a folder for its lifetime.
struct InFolder {
  explicit InFolder(const std::string& folder) : previous(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InFolder() { std::filesystem::current_path(previous); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;
  std::filesystem::path previous;
};

}  // namespace assetstest
