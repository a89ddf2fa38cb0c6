// process_tag.cpp - processTag.
#include "support/process_tag.h"

#include <unistd.h>

#include <cstdio>
#include <random>

namespace testsupport {

// Draws the tag at the first call and keeps it for the process, so later calls return the same
// string.
const std::string& processTag() {
  static const std::string tag = [] {
    char word[9];
    std::snprintf(word, sizeof word, "%08x", unsigned(std::random_device{}()));
    return std::to_string(getpid()) + "-" + word;
  }();
  return tag;
}

}  // namespace testsupport
