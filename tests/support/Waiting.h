// Waiting for a condition that another process or thread brings about.
#pragma once

#include <chrono>
#include <functional>

namespace testsupport {

// Polls cond every 5 ms until it is true; false after limit (something hangs).
bool wait_until(const std::function<bool()>& cond, std::chrono::milliseconds limit = std::chrono::seconds(30));

// Runs body in a forked child: true when the child ended with status 0
// within timeoutMs; it is killed otherwise (something hangs).
bool finishes_within(int timeoutMs, const std::function<int()>& body);

}  // namespace testsupport
