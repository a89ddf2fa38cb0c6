// scratch.h - scratch folders for tests that write files: one root a test
// program (under TMPDIR, named after the program and its process), removed
// when the program's tests are done.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// A fresh empty folder under this test program's scratch root.
std::filesystem::path scratchFolder(const std::string& name);

// A name part no other running test program shares: the process id and a
// random word, drawn once. The id alone is not enough under node, where
// every program's id is 42, so two suites run at once would share folders.
const std::string& processTag();

}  // namespace testsupport
