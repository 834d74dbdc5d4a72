// The exit statuses of zeltrak-admin, which scripts test.
#pragma once

enum AdminExit {
    kExitDone = 0,
    kExitRefused = 1,      // the printer refused (its reason on standard error)
    kExitBadArguments = 2, // the command line, a secret, or a rule the tool checks before asking the printer
    kExitUnreachable = 3,  // the printer could not be reached or is busy
};
