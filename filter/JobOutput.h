// The job stream's single byte sink, shared by the page writer and the
// keep-alive timer.
#pragma once

#include "JbigPlane.h"

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <sys/types.h>

namespace zeltrak::filter {

// Something page data can be written to: the job stream itself or a page's
// spool file. Errors are remembered, not thrown; the job goes on.
class ByteWriter {
public:
    virtual ~ByteWriter() = default;
    virtual void write(const void* data, size_t size) = 0;
    void write(const std::string& s) { write(s.data(), s.size()); }
};

// Writes a page's plane data in the order the printer reads it: K alone on a
// gray page; Y, M, C, K on a colour page.
void writePlaneData(ByteWriter& w, const PageStreams& streams, bool colour);

class JobOutput : public ByteWriter {
public:
    // Writes to `fd`; with `capture` set, appends there instead (tests, fuzzing).
    explicit JobOutput(int fd, std::string* capture = nullptr);
    // Writes through `sink`, which returns the bytes it took or -1 with errno
    // set (a device the front end opened).
    using Sink = std::function<ssize_t(const void* data, size_t size)>;
    explicit JobOutput(Sink sink);
    ~JobOutput() override;

    using ByteWriter::write;
    void write(const void* data, size_t size) override;
    void flush();

    // The first write error (errno), 0 when every write went through.
    int error() const;

    // Where the stream is, for the keep-alive record: it may only appear
    // between two pages of direct output, after the job header and the first
    // page.
    void setHeaderWritten();                  // g_readydummy = 1
    void setPageCount(int pagesWritten);      // g_firstcall
    void setBetweenPages(bool between);       // g_ismiddlepage

    // Writes a keep-alive record when the stream is between pages; returns
    // whether it did.
    bool writeKeepAlive();

private:
    void writeLocked(const void* data, size_t size);
    ssize_t rawWrite(const void* data, size_t size);
    void flushLocked();

    mutable std::mutex m_mutex;
    int m_fd;
    Sink m_sink;
    std::string* m_capture;
    std::string m_buffer;
    int m_error = 0;
    bool m_headerWritten = false;
    int m_pagesWritten = 0;
    bool m_betweenPages = false;
};

}  // namespace zeltrak::filter
