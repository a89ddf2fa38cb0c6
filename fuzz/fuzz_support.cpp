// fuzz_support.cpp - scratch directory, input files and a quiet process.
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fuzzing {

namespace {

// Inputs are rewritten thousands of times a second: a memory file system
// keeps that off the disk (ext4 flushes a file truncated and rewritten).
struct Scratch {
  std::string path;
  Scratch() {
    const std::filesystem::path base =
        std::getenv("TMPDIR") == nullptr && std::filesystem::is_directory("/dev/shm")
            ? std::filesystem::path("/dev/shm")
            : std::filesystem::temp_directory_path();
    path = (base / ("talv_fuzz_" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(path);
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

const std::string& scratchDirectory() {
  static const Scratch scratch;
  return scratch.path;
}

std::string writeInput(const char* name, const uint8_t* data, std::size_t size) {
  const std::string path = scratchDirectory() + "/" + name;
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  return path;
}

void quietProcess() {
  static bool done = false;
  if (done) return;
  done = true;
  std::fflush(stdout);
  if (!std::freopen("/dev/null", "w", stdout)) std::perror("fuzz: silencing standard output");
}

}  // namespace fuzzing
