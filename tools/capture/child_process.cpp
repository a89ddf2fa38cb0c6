// child_process.cpp - findProgram, startProcess, feedProcess, finishProcess.
#include "child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

// Locates a helper program, launches it with posix_spawn and passes bytes to it through a pipe.
// ChildProcess carries the state between the calls: startProcess fills in the pid and the pipe
// end, feedProcess writes to that end, and finishProcess closes it, waits, and sets both back to
// -1.
extern char** environ;

namespace capture {

namespace {
constexpr int FeedPipeBytes = 1 << 20;  // the most an ordinary user may ask for by default
}  // namespace

std::string findProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path || name.empty()) return "";
  std::string folders = path;
  size_t begin = 0;
  // With "/bin:/usr/bin" (13 characters) the first colon is at 4, so begin becomes 5; the next
  // search finds none, colon becomes 13, and begin = 14 ends the loop.
  while (begin <= folders.size()) {
    size_t colon = folders.find(':', begin);
    if (colon == std::string::npos) colon = folders.size();
    const std::string folder = folders.substr(begin, colon - begin);
    if (!folder.empty()) {
      const std::string candidate = folder + "/" + name;
      struct stat info;
      // Folders usually carry the execute bit too, so access alone would accept a folder of that
      // name.
      if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
          access(candidate.c_str(), X_OK) == 0)
        return candidate;
    }
    begin = colon + 1;
  }
  return "";
}

bool startProcess(const std::string& program, const std::vector<std::string>& args, bool feedInput,
                  ChildProcess& child, std::string& error) {
  child = ChildProcess{};
  std::signal(SIGPIPE, SIG_IGN);
  int ends[2] = {-1, -1};
  if (feedInput && pipe(ends) != 0) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return false;
  }
  // A pipe holds 64 KiB by default, a twentieth of a frame: the drawing
  // would wait on the encoder at every frame rather than run beside it.
  // The system may grant less (or nothing more); the pipe works either way.
  if (feedInput) fcntl(ends[1], F_SETPIPE_SZ, FeedPipeBytes);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (feedInput) {
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    // The child must not keep a copy of the write end, or its own input would never reach end of
    // file.
    posix_spawn_file_actions_addclose(&actions, ends[1]);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawn returns the error number itself, so the message below is made from the result and
  // not from errno.
  const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With our copy of the read end left open, writing to a dead child would fill the pipe and block
  // instead of failing.
  if (feedInput) close(ends[0]);
  if (failed != 0) {
    if (feedInput) close(ends[1]);
    error = "cannot start " + program + ": " + std::strerror(failed);
    return false;
  }
  child.pid = pid;
  child.input = feedInput ? ends[1] : -1;
  return true;
}

bool feedProcess(ChildProcess& child, const void* bytes, size_t count) {
  if (child.input < 0) return false;
  const char* at = static_cast<const char*>(bytes);
  while (count > 0) {
    // A pipe may take only part of the bytes, so the loop moves on by what was written.
    const ssize_t wrote = write(child.input, at, count);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    at += wrote;
    count -= size_t(wrote);
  }
  return true;
}

int finishProcess(ChildProcess& child) {
  if (child.input >= 0) {
    // Closing comes before the wait: a child that reads to end of file would otherwise never exit,
    // and waitpid would block.
    close(child.input);
    child.input = -1;
  }
  if (child.pid < 0) return -1;
  int status = 0;
  pid_t waited;
  do {
    waited = waitpid(child.pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  child.pid = -1;
  if (waited < 0 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace capture
