// x_server.h - a private X server (Xvfb) for tests that need a real dialog
// or window on a display, and xwininfo and xdotool to act as the viewer.
// Not for GL: the GL tests draw through SDL's offscreen driver.
// Depends on POSIX process control and Debian's xvfb, x11-utils and xdotool packages.
#pragma once

#include <string>
#include <sys/types.h>

namespace testsupport {

// Xvfb on a display number it picks itself; ended when the record goes.
struct XServer {
  XServer();
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool running() const { return pid > 0 && !display.empty(); }

  pid_t pid = -1;       // the server's process, -1 when it did not start
  std::string display;  // ":N" once the server is ready, "" before or on failure
  std::string failure;  // why it did not start, for the test's message
};

// Acts as the viewer on `display`: waits (at most ViewerWaitSeconds) for the
// window titled `title` and presses `key` (an X key name: "Return",
// "Escape") in it, in a child process. Returns the child's id, -1 when it
// could not be started; the child exits with 0 once the key was sent.
constexpr int ViewerWaitSeconds = 20;
pid_t pressKeyInWindow(const std::string& display, const std::string& title, const std::string& key);

// Waits for a child started above; its exit status, -1 when it did not end
// normally.
int waitChild(pid_t child);

}  // namespace testsupport
