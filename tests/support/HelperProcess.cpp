// Driving a helper program by command lines.
#include "HelperProcess.h"

#include <csignal>
#include <stdexcept>

namespace testsupport {

namespace {

std::vector<std::string> command_line(const std::string& program, const std::vector<std::string>& args)
{
    // The program comes first in argv, followed by its arguments in the given order.
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

}  // namespace

ChildOptions Helper::options()
{
    // Standard input and output are piped so that send() and answer() can talk to the helper.
    // Standard error keeps ChildOptions' default and is inherited.
    ChildOptions o;
    o.in = Stream::pipe();
    o.out = Stream::pipe();
    return o;
}

Helper::Helper(const std::string& program, const std::vector<std::string>& args)
    : m_child(command_line(program, args), options())
{
    // Throwing here means a constructed Helper always has a started child.
    if (!m_child.started())
        throw std::runtime_error(m_child.error());
}

Helper::~Helper()
{
    m_child.wait();  // closes its input first: the helper ends there
}

void Helper::send(const std::string& command)
{
    // The newline ends the command, since the helper reads one command per line.
    if (!m_child.write(command + "\n"))
        throw std::runtime_error("helper write failed");
}

std::string Helper::answer()
{
    return m_child.readLine();
}

bool Helper::answerReady()
{
    return m_child.lineReady();
}

// Assumes each command answers with exactly one line; readLine() blocks until that line comes.
std::string Helper::call(const std::string& command)
{
    send(command);
    return answer();
}

void Helper::kill()
{
    // stop() sends the signal and then waits, so the killed helper is reaped here.
    m_child.stop(SIGKILL);
}

}  // namespace testsupport
