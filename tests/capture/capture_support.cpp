// capture_support.cpp - runCapture, scratchFolder, filesIn, brightnessOf.
#include "capture_support.h"

#include "support/fixture_writers.h"
#include "support/scratch.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace capturetest {

namespace fs = std::filesystem;

namespace {

// Inside single quotes the shell takes every character literally except the quote itself, so that
// one closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
  std::string result = "'";
  for (const char c : text) {
    if (c == '\'')
      result += "'\\''";
    else
      result += c;
  }
  result += '\'';
  return result;
}

}  // namespace

std::string scratchFolder(const std::string& name) { return testsupport::scratchFolder(name).string(); }

Outcome runCapture(const std::vector<std::string>& args, const std::string& path) {
  const std::string program = std::string(std::getenv("TALV_BIN_DIR")) + "/capture";
  const fs::path folder = scratchFolder("run");
  // After the cd, relative paths in the arguments and both redirected files land in the run
  // folder.
  std::string command = "cd ";
  command += quoted(folder.string());
  command += " && ";
  if (!path.empty()) {
    // Set in front of the command, PATH changes for this program alone; the shell still finds the
    // program, as its path contains a slash.
    command += "PATH=";
    command += quoted(path);
    command += ' ';
  }
  command += quoted(program);
  for (const std::string& arg : args) {
    command += ' ';
    command += quoted(arg);
  }
  command += " >out.txt 2>err.txt";
  const int status = std::system(command.c_str());
  Outcome outcome;
  // std::system returns a wait status, not an exit code: on Linux an exit with 2 arrives as 512.
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  outcome.out = testsupport::readFileBytes(folder / "out.txt");
  outcome.err = testsupport::readFileBytes(folder / "err.txt");
  return outcome;
}

std::string commandOutput(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    pclose(pipe);
  }
  return output;
}

std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // directory_iterator promises no order, and callers compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

Brightness brightnessOf(const capture::Picture& picture) {
  Brightness result;
  if (picture.rgb.empty()) return result;
  double sum = 0.0, squares = 0.0;
  for (const uint8_t value : picture.rgb) {
    sum += value;
    squares += double(value) * value;
  }
  const double n = double(picture.rgb.size());
  result.mean = sum / n;
  // Mean of the squares less the square of the mean: half 0 and half 255 gives 32512.5 - 16256.25,
  // so a spread of 127.5. Rounding could take a flat picture just below zero, where sqrt gives
  // NaN.
  result.spread = std::sqrt(std::max(0.0, squares / n - result.mean * result.mean));
  return result;
}

}  // namespace capturetest
