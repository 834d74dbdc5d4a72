// Running a program to its end with its output captured.
#include "ProgramRun.h"

#include "ChildProcess.h"

namespace testsupport {

RunResult run(const std::vector<std::string>& argv, const RunOptions& options)
{
    RunResult result;
    ChildOptions child;
    child.env = options.env;
    child.in = options.input.empty() ? Stream::null() : Stream::pipe();
    child.out = Stream::pipe();
    child.err = Stream::pipe();
    ChildProcess process(argv, child);
    if (!process.started()) {
        result.err = process.error();
        return result;
    }
    // A large input could fill the pipe while the child writes: tests give
    // programs small inputs, and files for large ones.
    if (!options.input.empty())
        process.write(options.input);
    result.status = process.wait(options.timeout);
    result.timedOut = process.timedOut();
    result.out = process.output();
    result.err = process.errors();
    return result;
}

}  // namespace testsupport
