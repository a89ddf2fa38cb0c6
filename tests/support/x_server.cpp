// x_server.cpp - XServer, startXdotool and waitChild.
#include "support/x_server.h"

#include <csignal>
#include <cerrno>
#include <fcntl.h>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

constexpr char XvfbPath[] = "/usr/bin/Xvfb";
constexpr char XdotoolPath[] = "/usr/bin/xdotool";
constexpr char XwininfoPath[] = "/usr/bin/xwininfo";
constexpr int DisplayDigitsMax = 16;  // the display number Xvfb writes back, with its line end

}  // namespace

XServer::XServer() {
  if (access(XvfbPath, X_OK) != 0 || access(XdotoolPath, X_OK) != 0 || access(XwininfoPath, X_OK) != 0) {
    failure = "Xvfb, xwininfo and xdotool are needed (scripts/install-deps.sh installs them)";
    return;
  }
  int ends[2];
  if (pipe(ends) != 0) {
    failure = std::string("pipe: ") + std::strerror(errno);
    return;
  }
  // -displayfd: the server picks a free display and writes its number to the
  // pipe once it accepts connections, so no number is guessed and no sleep is
  // needed.
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 1), dup2(null, 2), close(null);
    const std::string fd = std::to_string(ends[1]);
    execl(XvfbPath, XvfbPath, "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ends[1]);
  if (child < 0) {
    close(ends[0]);
    failure = "fork failed";
    return;
  }
  pid = child;
  char digits[DisplayDigitsMax] = {};
  size_t got = 0;
  while (got < sizeof digits - 1) {
    const ssize_t n = read(ends[0], digits + got, sizeof digits - 1 - got);
    if (n <= 0) break;
    got += size_t(n);
    if (std::memchr(digits, '\n', got)) break;
  }
  close(ends[0]);
  const std::string number(digits, std::strcspn(digits, "\n"));
  if (number.empty()) {
    failure = "Xvfb did not report a display";
    return;
  }
  display = ":" + number;
}

XServer::~XServer() {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

pid_t pressKeyInWindow(const std::string& display, const std::string& title, const std::string& key) {
  // xdotool's own search does not read the UTF-8 titles SDL's dialogs carry;
  // xwininfo does. The title and key travel as arguments, never as script text.
  static const char script[] =
      "tries=$(($3 * 10)); "
      "while [ $tries -gt 0 ]; do "
      "  id=$(xwininfo -name \"$1\" 2>/dev/null | awk '/Window id:/ {print $4}'); "
      "  if [ -n \"$id\" ]; then exec xdotool key --window \"$id\" \"$2\"; fi; "
      "  sleep 0.1; tries=$((tries - 1)); "
      "done; exit 1";
  const std::string wait = std::to_string(ViewerWaitSeconds);
  const pid_t child = fork();
  if (child != 0) return child;
  setenv("DISPLAY", display.c_str(), 1);
  const int null = open("/dev/null", O_WRONLY);
  if (null >= 0) dup2(null, 1), dup2(null, 2), close(null);
  execl("/bin/sh", "sh", "-c", script, "viewer", title.c_str(), key.c_str(), wait.c_str(),
        static_cast<char*>(nullptr));
  _exit(127);
}

int waitChild(pid_t child) {
  int status = 0;
  if (child <= 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace testsupport
