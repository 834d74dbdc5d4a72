// A second process for the tests: takes locks and serves instances on command.
//
// Besides the lock commands: "instance NAME" (1 when another instance runs,
// else 0).
#include "LockHelper.h"

#include "common/AppInstance.h"

#include <cstdio>

int main(int argc, char** argv)
{
    testsupport::LockHelper helper(argc, argv);
    return helper.serve([](const std::string& command, std::istringstream& words) {
        if (command != "instance")
            return false;
        std::printf("instance %d\n", is_app_running(testsupport::rest_of(words).c_str()) ? 1 : 0);
        return true;
    });
}
