// Talking to the local job service: one request, one answer, one connection.
#pragma once

#include <string>

namespace zeltrak::jobservice {

// The service's socket path (relocated under $ZELTRAK_ROOT in test builds).
std::string socket_path();

// Sends the request and returns the answer text; "" when the service is not
// there or answers nothing.
std::string request(const std::string& text);

// Sends a report whose answer is not read; 0 or the socket client's code.
int report(const std::string& text);

// Sleeps ms milliseconds in short steps, returning early (true) once stop()
// says so.
template <typename Stop>
bool sleep_unless(unsigned ms, Stop stop);

}  // namespace zeltrak::jobservice

#include <time.h>

template <typename Stop>
bool zeltrak::jobservice::sleep_unless(unsigned ms, Stop stop)
{
    constexpr unsigned kStepMs = 10;
    for (unsigned slept = 0; slept < ms; slept += kStepMs) {
        if (stop())
            return true;
        unsigned step = ms - slept < kStepMs ? ms - slept : kStepMs;
        struct timespec t {0, static_cast<long>(step) * 1000 * 1000};
        nanosleep(&t, nullptr);
    }
    return stop();
}
