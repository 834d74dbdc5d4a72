// The command loop of the lock tests' helper programs.
#include "LockHelper.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace testsupport {

namespace {

zeltrak::Variant variant_of(int argc, char** argv)
{
    // Only argv[1] counts, and it must equal "--tool" exactly; anything else gives the library
    // variant.
    return argc > 1 && !std::strcmp(argv[1], "--tool") ? zeltrak::Variant::Tool : zeltrak::Variant::Library;
}

}  // namespace

// m_app is built before argc and argv are read, and m_variant before m_locker, because the members
// are declared in that order. m_locker needs the variant already set.
LockHelper::LockHelper(int& argc, char** argv)
    : m_app(argc, argv)
    , m_variant(variant_of(argc, argv))
    , m_locker(m_variant)
{
    // The log settings follow the process's variant; the objects get theirs explicitly.
    zeltrak::set_variant(m_variant);
}

std::string rest_of(std::istringstream& words)
{
    std::string rest;
    // Skips the blanks after the command word and keeps the rest, spaces included: "lock /tmp/a b"
    // gives "/tmp/a b".
    std::getline(words >> std::ws, rest);
    return rest;
}

int LockHelper::serve(const Command& own)
{
    std::string line;
    // The loop ends at end of input with status 0. An empty line gives an empty command, which own
    // may take; otherwise the answer is "unknown " with nothing after it.
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "lock") {
            std::printf("lock %d\n", m_locker.lock(rest_of(words).c_str()));
        } else if (command == "trylock") {
            std::printf("trylock %d\n", m_locker.trylock(rest_of(words).c_str()));
        } else if (command == "unlock") {
            std::printf("unlock %d\n", m_locker.unlock());
        } else if (command == "die") {
            // Flushes the answers already printed, so the parent still reads them, before the
            // process dies without answering.
            std::fflush(stdout);
            raise(SIGKILL);
        } else if (!own || !own(command, words)) {
            std::printf("unknown %s\n", command.c_str());
        }
        // Flushing after every command matters because standard output to a pipe is buffered;
        // without it the parent's readLine would wait.
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace testsupport
