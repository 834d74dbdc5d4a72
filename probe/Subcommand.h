// One subcommand of zeltrak-probe: its name, its usage text and its entry.
#pragma once

#include <cstddef>

namespace probe {

// argv[0] is the subcommand's name. Returns 0 on success, otherwise a result
// code that ProbeResult.cpp can name (the library's own codes, or one of the
// probe's below).
using SubcommandMain = int (*)(int argc, char** argv);

struct Subcommand {
    const char* name;
    const char* usage;    // arguments after the name, "" when none
    const char* summary;  // one line for the help text
    SubcommandMain run;
};

// The table, in the order of the help text (SubcommandTable.cpp).
const Subcommand* subcommands(size_t* count);

}  // namespace probe
