// Running a program with an argument vector, never through a shell.
#pragma once

#include <string>
#include <vector>

namespace zeltrak {

struct RunOptions {
    // "NAME=value" entries added to (or replacing in) the inherited environment.
    std::vector<std::string> env;
    // Where the program's standard output goes; -1 captures it into the
    // result text.
    int stdoutFd = -1;
    // Where its standard error goes; -1 is /dev/null.
    int stderrFd = -1;
};

// Starts argv[0] (looked up in PATH) with standard input from /dev/null and
// waits for it. Every argument reaches the program as one word, whatever
// characters it holds. Returns the wait status, or -1 when the program could
// not be started; captured output is appended to *out when out is given.
int run_program(const std::vector<std::string>& argv, const RunOptions& options, std::string* out);

}  // namespace zeltrak
