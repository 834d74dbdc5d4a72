// Seeing from /proc/locks whether a process waits for a file lock.
#pragma once

#include <string>

namespace testsupport {

// True while /proc/locks lists a process waiting for an flock on the file.
bool has_blocked_flock_waiter(const std::string& path);

}  // namespace testsupport
