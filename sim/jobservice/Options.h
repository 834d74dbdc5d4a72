// Command line of the job service stand-in: where it listens and how it decides.
#pragma once

#include <string>

namespace zeltrak::jobservice_sim {

// What check:// gets once the service has decided.
enum class Decision { Print, Refuse, Cancel, Timeout, Unknown };

struct JobServiceOptions {
    std::string socket;          // empty: the system path (relocated under $ZELTRAK_ROOT in test builds)
    bool refuseStart = false;    // start:// gets no "startok"
    int waitSeconds = 0;         // the waiting time in "startok:<n>"
    bool giveWait = false;       // whether start:// names a waiting time at all
    int checking = 0;            // "checking" answers before the decision; -1: never decide
    Decision decision = Decision::Print;
    int delayMs = 0;             // pause before every answer
    std::string record;          // file every request is appended to; empty: none
};

// Fills options from argv. 0 to run, 1 when help was asked for (usage
// printed), -1 on a bad command line with error set.
int parse_options(int argc, char** argv, JobServiceOptions& options, std::string& error);

void print_usage(const char* program);

}  // namespace zeltrak::jobservice_sim
