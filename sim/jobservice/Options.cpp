// Parsing the job service's command line.
#include "Options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zeltrak::jobservice_sim {

namespace {

bool to_int(const char* text, int& out)
{
    // strtol reads base 10. The cast below cannot overflow.
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    // Empty text, trailing characters such as "5s" and values outside plus or minus one million
    // are all refused.
    if (!*text || *end || v < -1000000 || v > 1000000)
        return false;
    out = static_cast<int>(v);
    return true;
}

// "nostart" only sets refuseStart and keeps the decision. So "--policy refuse --policy nostart"
// gives both, while a later decision name replaces an earlier one.
bool parse_policy(const std::string& name, JobServiceOptions& o)
{
    if (name == "print")
        o.decision = Decision::Print;
    else if (name == "refuse")
        o.decision = Decision::Refuse;
    else if (name == "cancel")
        o.decision = Decision::Cancel;
    else if (name == "timeout")
        o.decision = Decision::Timeout;
    else if (name == "unknown")
        o.decision = Decision::Unknown;
    else if (name == "nostart")
        o.refuseStart = true;
    else
        return false;
    return true;
}

}  // namespace

void print_usage(const char* program)
{
    // Usage goes to standard error, both for --help and after a bad command line.
    std::fprintf(stderr,
                 "usage: %s [--socket PATH] [--policy print|refuse|cancel|timeout|unknown|nostart]\n"
                 "          [--wait SECONDS] [--checking N] [--delay-ms MS] [--record FILE]\n"
                 "  Answers the filter hook's requests on PATH (default: the job service socket).\n"
                 "  --policy    what check:// decides (\"ok\", \"fail\", \"cancel\", \"timeout\",\n"
                 "              an unknown answer), or nostart: start:// is not accepted\n"
                 "  --wait      start:// answers \"startok:SECONDS\" (default: plain \"startok\")\n"
                 "  --checking  answer \"checking\" N times per job first (-1: for ever)\n"
                 "  --delay-ms  answer every request this much later\n"
                 "  --record    append every request received to FILE, one per line\n",
                 program);
}

int parse_options(int argc, char** argv, JobServiceOptions& o, std::string& error)
{
    // Every option except help takes one value, so the loop steps over option and value together.
    // A value is never read as an option, so "--socket -h" makes "-h" the socket path.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Help is checked before the value, so a trailing "--help" works. The return ends parsing:
        // options after it are never checked.
        if (arg == "-h" || arg == "--help") {
            print_usage(argv[0]);
            return 1;
        }
        // An option at the end of the line with no value after it is an error.
        if (i + 1 >= argc) {
            error = "missing value for " + arg;
            return -1;
        }
        const char* value = argv[++i];
        if (arg == "--socket") {
            o.socket = value;
        } else if (arg == "--policy") {
            if (!parse_policy(value, o)) {
                error = std::string("unknown policy ") + value;
                return -1;
            }
        } else if (arg == "--wait") {
            if (!to_int(value, o.waitSeconds)) {
                error = std::string("bad waiting time ") + value;
                return -1;
            }
            // giveWait is set only after a valid number. So "--wait 0" gives "startok:0", which
            // differs from the default plain "startok".
            o.giveWait = true;
        } else if (arg == "--checking") {
            // Counts below -1 are refused, because -1 alone means never decide.
            if (!to_int(value, o.checking) || o.checking < -1) {
                error = std::string("bad count ") + value;
                return -1;
            }
        } else if (arg == "--delay-ms") {
            if (!to_int(value, o.delayMs) || o.delayMs < 0) {
                error = std::string("bad delay ") + value;
                return -1;
            }
        } else if (arg == "--record") {
            o.record = value;
        } else {
            error = "unknown option " + arg;
            return -1;
        }
    }
    // When an option is repeated, its last value wins.
    return 0;
}

}  // namespace zeltrak::jobservice_sim
