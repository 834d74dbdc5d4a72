// The second process of the lock tests: a helper program that holds FileLocker locks on command.
#pragma once

#include "common/FileLocker.h"
#include "common/Variant.h"

#include <QCoreApplication>

#include <functional>
#include <sstream>
#include <string>

namespace testsupport {

// Reads one command per line from standard input and answers each with one
// line: "lock PATH", "trylock PATH", "unlock" (answer: the command and the
// result code), "die" (killed by SIGKILL without answering), anything else
// through the program's own commands, or "unknown COMMAND". Argument
// "--tool" runs the management tool's variant, else the library's.
class LockHelper {
public:
    LockHelper(int& argc, char** argv);
    LockHelper(const LockHelper&) = delete;
    LockHelper& operator=(const LockHelper&) = delete;

    zeltrak::Variant variant() const { return m_variant; }
    FileLocker& locker() { return m_locker; }

    // A program's own command: given its name and the rest of its line,
    // prints its answer line and returns true, or false when it does not
    // know the command.
    using Command = std::function<bool(const std::string& command, std::istringstream& words)>;
    // Serves commands until the end of the input: the program's exit status.
    int serve(const Command& own = {});

private:
    QCoreApplication m_app;
    zeltrak::Variant m_variant;
    FileLocker m_locker;
};

// The rest of a command line after its word and the blanks behind it.
std::string rest_of(std::istringstream& words);

}  // namespace testsupport
