// process_tag.h - a name part for the files and folders a test program
// writes, which no other running test program shares. Used by the scratch
// folders and the fixture writers, and so by the fuzz targets' seeds too:
// it needs nothing of the test framework.
#pragma once

#include <string>

namespace testsupport {

// The process id and a random word, drawn once. The id alone is not enough
// under node, where every program's id is 42, so two suites run at once
// would share folders.
const std::string& processTag();

}  // namespace testsupport
