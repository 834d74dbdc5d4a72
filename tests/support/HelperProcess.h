// A helper program driven one command line at a time over its standard input and output.
#pragma once

#include "ChildProcess.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// The helper ends at the end of its input; the destructor closes it and
// waits for the helper.
class Helper {
public:
    explicit Helper(const std::string& program, const std::vector<std::string>& args = {});
    ~Helper();
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;

    // Sends one command and waits for its answer line.
    std::string call(const std::string& command);
    void send(const std::string& command);
    // Waits for the next answer line ("" at end of output).
    std::string answer();
    // True when an answer line is ready now.
    bool answerReady();
    // Kills the child and reaps it.
    void kill();
    pid_t pid() const { return m_child.pid(); }

private:
    static ChildOptions options();
    ChildProcess m_child;
};

}  // namespace testsupport
