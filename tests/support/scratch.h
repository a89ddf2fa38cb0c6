// scratch.h - scratch folders for tests that write files: one root a test
// program (under TMPDIR, named after the program and its process), removed
// when the program's tests are done.
#pragma once

#include <filesystem>
#include <string>

#include "support/process_tag.h"

namespace testsupport {

// A fresh empty folder under this test program's scratch root.
std::filesystem::path scratchFolder(const std::string& name);

}  // namespace testsupport
