// zeltrak-jobservice: a stand-in for the local job service the filter hook talks to.
#include "AnswerPolicy.h"
#include "Options.h"
#include "RequestRecord.h"
#include "StopSignal.h"

#include "common/SystemPaths.h"
#include "ipc/TransSocket.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <time.h>

namespace {

using namespace zeltrak::jobservice_sim;

// A client that sends nothing (or takes no answer) within this is dropped,
// so one silent connection cannot hold the service for everybody else.
constexpr int kClientDeadlineMs = 2000;

void set_client_deadline(int fd)
{
    // 2000 ms becomes {2 s, 0 µs}: whole seconds, then the rest in microseconds.
    struct timeval deadline {kClientDeadlineMs / 1000, (kClientDeadlineMs % 1000) * 1000};
    // The results of setsockopt are not checked. Without the deadline, a client that never sends
    // would block the single loop.
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &deadline, sizeof deadline);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &deadline, sizeof deadline);
}

// Bundles everything answer_request needs, handed to it through the void* context.
struct Service {
    AnswerPolicy policy;
    RequestRecord record;
    int delayMs;
};

int answer_request(void* context, char* text, int size)
{
    auto* service = static_cast<Service*>(context);
    // strnlen keeps the request within size bytes, even when the buffer holds no NUL.
    const std::string request(text, strnlen(text, static_cast<size_t>(size)));
    // Every request is recorded before it is answered, including those that get no reply.
    service->record.add(request);
    std::string reply;
    if (!service->policy.answer(request, reply))
        return 1;
    if (service->delayMs > 0) {
        // For example, 1500 ms becomes {1 s, 500000000 ns}.
        struct timespec pause {service->delayMs / 1000, static_cast<long>(service->delayMs % 1000) * 1000000L};
        nanosleep(&pause, nullptr);
    }
    // The buffer is zeroed first and at most size-1 bytes are copied. So the reply always ends in
    // a NUL, and longer replies are cut short.
    std::memset(text, 0, static_cast<size_t>(size));
    std::memcpy(text, reply.data(), std::min(reply.size(), static_cast<size_t>(size - 1)));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    JobServiceOptions options;
    std::string error;
    int parsed = parse_options(argc, argv, options, error);
    // Help exits 0, and a bad command line exits 2 after the usage text.
    if (parsed == 1)
        return 0;
    if (parsed != 0) {
        std::fprintf(stderr, "zeltrak-jobservice: %s\n", error.c_str());
        print_usage(argv[0]);
        return 2;
    }
    if (install_stop_handlers() != 0) {
        std::perror("zeltrak-jobservice: sigaction");
        return 1;
    }
    const std::string path =
        options.socket.empty() ? zeltrak::paths::resolve(zeltrak::paths::kJobServiceSocket) : options.socket;
    std::error_code ec;
    // Any error here is ignored; a directory that cannot be made shows up when createServer fails.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);

    // AnswerPolicy keeps a reference to options, which lives until main returns.
    Service service{AnswerPolicy(options), RequestRecord(options.record), options.delayMs};
    if (!service.record.ok()) {
        std::fprintf(stderr, "zeltrak-jobservice: cannot write %s\n", options.record.c_str());
        return 1;
    }
    Trans_Socket_Server server;
    if (server.createServer(path.c_str()) < 0) {
        std::fprintf(stderr, "zeltrak-jobservice: cannot listen on %s\n", path.c_str());
        return 1;
    }
    std::printf("ready %s\n", path.c_str());
    std::fflush(stdout);
    // The flag is checked after each accept attempt. A negative fd, for example an accept broken
    // off by a signal, goes back to the check.
    while (!stop_requested()) {
        int fd = server.any_client_connected();
        if (fd < 0)
            continue;
        set_client_deadline(fd);
        // Clients are served one at a time, each for a single request and reply.
        server.readThenWrite(fd, answer_request, &service);
    }
    return 0;
}
