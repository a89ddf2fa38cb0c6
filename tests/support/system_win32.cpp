// system_win32.cpp - the test support's system calls on Windows. Named pipes
// do not live among files there, so makeTempPipe has no Windows form.
// Depends on the C runtime's environment calls and the platform's boxes.
#include "support/system.h"

#include "platform/platform.h"

#include <cstdlib>

namespace testsupport {

void setEnvironmentDefault(const char* name, const char* value) {
  if (!std::getenv(name)) _putenv_s(name, value);
}

void makeHeadless() {
  // A modal MessageBox would wait for a click that never comes.
  platform::setBoxPresenter(platform::consoleBox);
}

}  // namespace testsupport
