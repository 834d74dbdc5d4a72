// The job stream's single byte sink, shared by the page writer and the
// keep-alive timer.
#include "JobOutput.h"

#include "JobRecords.h"

#include <cerrno>
#include <unistd.h>

namespace zeltrak::filter {

namespace {
// Writes smaller than this are gathered in the buffer; one of at least this size leaves the buffer
// flushed first and then goes straight to the fd or sink.
constexpr size_t kBufferSize = 64 * 1024;
}

void writePlaneData(ByteWriter& w, const PageStreams& streams, bool colour)
{
    if (colour)
        for (PagePlanes::Plane p : {PagePlanes::Y, PagePlanes::M, PagePlanes::C, PagePlanes::K})
            w.write(streams.plane[p].data(), streams.plane[p].size());
    else
        w.write(streams.plane[PagePlanes::K].data(), streams.plane[PagePlanes::K].size());
}

JobOutput::JobOutput(int fd, std::string* capture) : m_fd(fd), m_capture(capture)
{
    m_buffer.reserve(kBufferSize);
}

JobOutput::JobOutput(Sink sink) : m_fd(-1), m_sink(std::move(sink)), m_capture(nullptr)
{
    m_buffer.reserve(kBufferSize);
}

JobOutput::~JobOutput() { flush(); }

ssize_t JobOutput::rawWrite(const void* data, size_t size)
{
    return m_sink ? m_sink(data, size) : ::write(m_fd, data, size);
}

void JobOutput::write(const void* data, size_t size)
{
    std::lock_guard lock(m_mutex);
    writeLocked(data, size);
}

void JobOutput::writeLocked(const void* data, size_t size)
{
    // With a capture string set, bytes go there directly, with no buffering and no errors, so
    // flushLocked only ever finds an empty buffer.
    if (m_capture) {
        m_capture->append(static_cast<const char*>(data), size);
        return;
    }
    // Flushing first keeps the bytes in order: buffered data leaves before a large write goes out
    // directly, and a small write that would overflow the buffer starts a fresh one.
    if (m_buffer.size() + size > kBufferSize)
        flushLocked();
    if (size >= kBufferSize) {
        // Large plane data goes straight out, without a copy.
        auto* p = static_cast<const char*>(data);
        // A short write moves the pointer on and retries the rest; EINTR retries the same call,
        // and a return of 0 is recorded as EIO.
        while (size > 0) {
            ssize_t n = rawWrite(p, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                // Only the first error is kept; the rest of this write is dropped, but later
                // writes still try.
                if (!m_error)
                    m_error = n < 0 ? errno : EIO;
                return;
            }
            p += n;
            size -= size_t(n);
        }
        return;
    }
    m_buffer.append(static_cast<const char*>(data), size);
}

void JobOutput::flush()
{
    std::lock_guard lock(m_mutex);
    flushLocked();
}

void JobOutput::flushLocked()
{
    const char* p = m_buffer.data();
    size_t left = m_buffer.size();
    while (left > 0) {
        ssize_t n = rawWrite(p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (!m_error)
                m_error = n < 0 ? errno : EIO;
            break;
        }
        p += n;
        left -= size_t(n);
    }
    // The buffer is cleared even after an error, so unsent bytes are dropped and never resent by a
    // later flush.
    m_buffer.clear();
}

int JobOutput::error() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

void JobOutput::setHeaderWritten()
{
    std::lock_guard lock(m_mutex);
    m_headerWritten = true;
}

void JobOutput::setPageCount(int pagesWritten)
{
    std::lock_guard lock(m_mutex);
    m_pagesWritten = pagesWritten;
}

void JobOutput::setBetweenPages(bool between)
{
    std::lock_guard lock(m_mutex);
    m_betweenPages = between;
}

bool JobOutput::writeKeepAlive()
{
    std::lock_guard lock(m_mutex);
    // Example: until the first page is counted, m_pagesWritten is 0, so no record is written even
    // while m_betweenPages is set.
    if (!(m_pagesWritten > 0 && m_betweenPages && m_headerWritten))
        return false;
    // Built once on first use; a function-local static is initialised thread-safely.
    static const std::string record = keepAliveRecord();
    writeLocked(record.data(), record.size());
    // Flushed at once so the record reaches the printer now instead of waiting in the buffer for
    // the next page.
    flushLocked();
    return true;
}

}  // namespace zeltrak::filter
