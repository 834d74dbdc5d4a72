// The pages of a spooled job, one after the other in one unlinked temporary file.
#include "PageSpool.h"

#include "PageCompressor.h"

#include <cups/cups.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace zeltrak::filter {

namespace {

// Spooled pages are read back in blocks of this size, so copying a page of any length needs only
// one fixed buffer.
constexpr size_t kCopyBlock = 32768;

// Default FileMaker. The name is filled in only when cupsTempFd succeeds, so on failure it stays
// empty and addPage unlinks nothing.
int cupsTempFile(std::string& name)
{
    char buf[1024];
    int fd = cupsTempFd(buf, sizeof buf);
    if (fd >= 0)
        name = buf;
    return fd;
}

// Writes to a spool file, remembering the first error.
class SpoolWriter : public ByteWriter {
public:
    explicit SpoolWriter(int fd) : m_fd(fd) {}
    using ByteWriter::write;
    void write(const void* data, size_t size) override
    {
        auto* p = static_cast<const char*>(data);
        // Short writes resume where they stopped. Once m_error is set, every later write does
        // nothing, so the first error is the one reported. A write that returns 0 is counted as
        // EIO.
        while (size > 0 && m_error == 0) {
            ssize_t n = ::write(m_fd, p, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                m_error = n < 0 ? errno : EIO;
                break;
            }
            p += n;
            size -= size_t(n);
            // Only bytes actually written are counted; addPage records this count as the page's
            // length.
            m_written += size_t(n);
        }
    }
    int error() const { return m_error; }
    size_t written() const { return m_written; }

private:
    int m_fd;
    int m_error = 0;
    size_t m_written = 0;
};

}  // namespace

// An empty maker falls back to cupsTempFile.
PageSpool::PageSpool(FileMaker maker) : m_maker(maker ? std::move(maker) : FileMaker(cupsTempFile)) {}

PageSpool::~PageSpool()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int PageSpool::addPage(const gdiStartPage& record, const PageStreams& streams, bool colour)
{
    // The file is made on the first page only, so a job that spools nothing creates none.
    if (m_fd < 0) {
        std::string name;
        m_fd = m_maker(name);
        if (m_fd < 0)
            return -1;
        // The descriptor keeps the data; the name goes at once, so that a
        // filter killed while spooling leaves nothing in the folder.
        if (!name.empty())
            ::unlink(name.c_str());
    }
    SpoolWriter w(m_fd);
    w.write(&record, sizeof record);
    writePlaneData(w, streams, colour);
    // On a write error the page gets no extent and m_end stays where it was.
    if (w.error()) {
        std::fprintf(stderr, "ERROR: Unable to write spool file: %s\n", std::strerror(w.error()));
        return 1;
    }
    // Extents lie end to end. For example, a first page of 1000 bytes gives {0, 1000}, and the
    // next page starts at offset 1000.
    const off_t length = off_t(w.written());
    m_pages.push_back({m_end, length});
    m_end += length;
    return 0;
}

int PageSpool::emit(const std::vector<SpoolStep>& steps, JobOutput& out, const volatile sig_atomic_t& cancelled)
{
    std::vector<char> block(kCopyBlock);
    for (size_t i = 0; i < steps.size() && !cancelled; ++i) {
        const SpoolStep& step = steps[i];
        // Step page numbers count from 1.
        const Extent& page = m_pages[size_t(step.page - 1)];
        if (!step.progress.empty())
            std::fputs(step.progress.c_str(), stderr);
        int err = 0;
        off_t at = page.offset;
        const off_t end = page.offset + page.length;
        while (!cancelled && at < end) {
            // pread takes its own offset and leaves the file position alone, so later addPage
            // writes still land at the end. Each read is at most one block or the bytes left in
            // the page.
            ssize_t n = ::pread(m_fd, block.data(), size_t(std::min<off_t>(off_t(block.size()), end - at)), at);
            if (n < 0 && errno == EINTR)
                continue;
            // A read that returns 0 before the extent's end means the file is shorter than
            // recorded, and it is reported as EIO.
            if (n <= 0) {
                err = n < 0 ? errno : EIO;
                break;
            }
            out.write(block.data(), size_t(n));
            at += n;
        }
        if (err != 0) {
            out.write(pageEndRecord(true));
            out.flush();
            std::fprintf(stderr, "ERROR: Unable to read back spooled page %d: %s\n", step.page,
                         std::strerror(err));
            return 1;
        }
        // When cancelled is set in the middle of a page, that page's end record is the cancelled
        // one and the loop stops.
        out.write(pageEndRecord(cancelled));
        out.flush();
    }
    return 0;
}

void blankPage(const gdiStartPage& last, bool colour, gdiStartPage& record, PageStreams& streams)
{
    record = last;
    // The new planes read as zero, which is white, so compressing them straight away gives the
    // blank page.
    PagePlanes planes(int(record.lineWidth), int(record.lines), colour);
    compressPage(planes, streams);
    setPlaneLengths(record, streams, colour);
}

}  // namespace zeltrak::filter
