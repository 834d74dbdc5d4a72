// Starting the filter and its side-channel backend around one socket pair.
#include "HookedFilter.h"

#include "Files.h"

#include <cstdlib>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace ipctest {

namespace {

// Both children get their end of the socket pair under this descriptor number.
constexpr int kSideChannelFd = 4;

}  // namespace

HookedFilter::HookedFilter(const std::map<std::string, std::string>& env, const std::string& deviceId,
                           int backendBusyMs)
{
    int sc[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sc) != 0)
        throw std::runtime_error("socketpair");

    testsupport::ChildOptions options;
    // Children start from an empty environment plus env. The sanitizer option variables are copied
    // in when set, so sanitized builds keep their settings.
    options.cleanEnvironment = true;
    options.env = env;
    for (const char* pass : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS"}) {
        if (const char* value = getenv(pass))
            options.env[pass] = value;
    }

    // Copied before the filter's streams are set, so the backend differs from the shared options
    // only in its stdout file and its end of the channel.
    testsupport::ChildOptions backend = options;
    backend.out = testsupport::Stream::file(m_dir / "backend.out");
    backend.descriptors = {{sc[1], kSideChannelFd}};
    m_backend = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{ZELTRAK_SIDE_CHANNEL_BACKEND, deviceId, std::to_string(backendBusyMs)}, backend);

    testsupport::ChildOptions filter = options;
    filter.in = testsupport::Stream::pipe();
    filter.out = testsupport::Stream::file(m_dir / "filter.out");
    filter.err = testsupport::Stream::file(m_dir / "filter.err");
    filter.descriptors = {{sc[0], kSideChannelFd}};
    // The filter reads its raster from a pipe the test feeds, so the job lasts as long as the test
    // keeps writing.
    m_filter = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{ZELTRAK_FILTER_BINARY, "7", "alice", "report", "1", ""}, filter);
    // Only the children hold the channel now: the backend ends with the filter.
    close(sc[0]);
    close(sc[1]);
    // Checked only after both ends are closed here, so a failed start leaves no socket end open in
    // the test process.
    if (!m_backend->started() || !m_filter->started())
        throw std::runtime_error(m_backend->error() + m_filter->error());
}

HookedFilter::~HookedFilter() = default;

bool HookedFilter::feed(const std::string& data)
{
    // Returns the result of writing data to the filter's standard input.
    return m_filter->write(data);
}

int HookedFilter::finish()
{
    // The filter is waited for first, because the backend ends only after the filter's end of the
    // channel is closed.
    const int status = m_filter->wait();
    m_backend->wait();
    return status;
}

std::string HookedFilter::out() const
{
    return testsupport::read_file(m_dir / "filter.out");
}

std::string HookedFilter::err() const
{
    return testsupport::read_file(m_dir / "filter.err");
}

std::string HookedFilter::backendReport() const
{
    return testsupport::read_file(m_dir / "backend.out");
}

}  // namespace ipctest
