// capture_support.h - running the capture program from tests, and looking at
// the pictures it writes.
#pragma once

#include "picture.h"

#include <string>
#include <vector>

namespace capturetest {

struct Outcome {
  int exitCode = -1;  // the program's exit status; -1 when it did not exit normally
  std::string out;    // standard output
  std::string err;    // standard error
};

// Runs build/bin/capture with the arguments (the environment's PATH unless
// `path` is given), in a scratch folder of its own.
Outcome runCapture(const std::vector<std::string>& args, const std::string& path = "");

// What a shell command prints on standard output.
std::string commandOutput(const std::string& command);

// A fresh empty folder under the test's temporary directory.
std::string scratchFolder(const std::string& name);

// The file names in a folder, sorted.
std::vector<std::string> filesIn(const std::string& folder);

// Mean and standard deviation of all channel values, 0 .. 255.
struct Brightness {
  double mean = 0.0;
  double spread = 0.0;
};
Brightness brightnessOf(const capture::Picture& picture);

}  // namespace capturetest
