// child_process.h - starting a helper program (ffmpeg) with its standard
// input on a pipe from us, feeding it, and collecting its exit status.
//
// Arguments go to the program as they are, with no shell between, so paths
// need no quoting. Writing to a program that has died fails with an error
// instead of ending this process (SIGPIPE is ignored while one runs).
// Not here: what the helper is told to do (video.h).
// Depends on POSIX (posix_spawn, pipe, waitpid).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace capture {

// The full path of `name` found on PATH, "" when it is not there.
std::string findProgram(const std::string& name);

struct ChildProcess {
  pid_t pid = -1;  // -1 when not running
  int input = -1;  // our end of its standard input; -1 when it reads none (or closed)
};

// Starts program (a path) with args (argv[0] included). With `feedInput` its
// standard input is a pipe from us; otherwise it reads nothing. False with a
// reason when it cannot be started.
bool startProcess(const std::string& program, const std::vector<std::string>& args, bool feedInput,
                  ChildProcess& child, std::string& error);

// Writes all bytes to the child's input; false when it has gone away.
bool feedProcess(ChildProcess& child, const void* bytes, size_t count);

// Closes its input and waits for it. Its exit status (0 is success), or -1
// when it was ended by a signal or could not be waited for.
int finishProcess(ChildProcess& child);

}  // namespace capture
