// Running a program to its end: its output, errors and exit status.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct RunResult {
    int status = -1;  // exit status, 128 + signal, or -1 when it did not start
    bool timedOut = false;
    std::string out;
    std::string err;
};

struct RunOptions {
    std::map<std::string, std::string> env;  // added to this process's environment
    std::string input;                       // standard input (empty: /dev/null)
    // Killed after this long; the default is long enough for any test step.
    std::chrono::milliseconds timeout{std::chrono::seconds(120)};
};

// Runs argv (no shell; argv[0] a path or a name in PATH) and captures its
// standard output and error.
RunResult run(const std::vector<std::string>& argv, const RunOptions& options = {});

}  // namespace testsupport
