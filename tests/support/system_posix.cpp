// system_posix.cpp - the test support's system calls on Linux and under
// node (the web build), and the named
// pipes that stand in for a content file that never opens.
// Depends on POSIX.
#include "support/fixture_writers.h"
#include "support/system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace testsupport {

void setEnvironmentDefault(const char* name, const char* value) { setenv(name, value, 0); }

void makeHeadless() {
  setEnvironmentDefault("SDL_VIDEODRIVER", "offscreen");
  setEnvironmentDefault("SDL_AUDIODRIVER", "dummy");
}

std::string makeTempPipe(const std::string& name) {
  const std::string path = tempDirectory() + "/" + name;
  unlink(path.c_str());
  mkfifo(path.c_str(), 0600);
  return path;
}

}  // namespace testsupport
