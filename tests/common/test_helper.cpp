// A second process for the tests: takes locks and serves instances on command.
//
// Reads one command per line from standard input and answers each with one
// line: "lock PATH", "trylock PATH", "unlock" (answer: the result code),
// "instance NAME" (1 when another instance runs, else 0), "die" (killed by
// SIGKILL without answering). Arguments: "--tool" runs the tool variant.
#include "common/AppInstance.h"
#include "common/FileLocker.h"
#include "common/Variant.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const zeltrak::Variant variant =
        argc > 1 && !std::strcmp(argv[1], "--tool") ? zeltrak::Variant::Tool : zeltrak::Variant::Library;
    // The log settings follow the process's variant; the objects get theirs explicitly.
    zeltrak::set_variant(variant);
    FileLocker locker(variant);
    std::string line;
    while (std::getline(std::cin, line)) {
        const auto space = line.find(' ');
        const std::string command = line.substr(0, space);
        const std::string arg = space == std::string::npos ? "" : line.substr(space + 1);
        if (command == "lock")
            std::printf("lock %d\n", locker.lock(arg.c_str()));
        else if (command == "trylock")
            std::printf("trylock %d\n", locker.trylock(arg.c_str()));
        else if (command == "unlock")
            std::printf("unlock %d\n", locker.unlock());
        else if (command == "instance")
            std::printf("instance %d\n", is_app_running(arg.c_str()) ? 1 : 0);
        else if (command == "die")
            raise(SIGKILL);
        else
            std::printf("unknown %s\n", command.c_str());
        std::fflush(stdout);
    }
    return 0;
}
