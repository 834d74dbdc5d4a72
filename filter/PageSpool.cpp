// The pages of a spooled job, each in its own temporary file until the job's end.
#include "PageSpool.h"

#include "PageCompressor.h"

#include <cups/cups.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace zeltrak::filter {

namespace {

constexpr size_t kCopyBlock = 32768;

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
        }
    }
    int error() const { return m_error; }

private:
    int m_fd;
    int m_error = 0;
};

}  // namespace

PageSpool::PageSpool(FileMaker maker) : m_maker(maker ? std::move(maker) : FileMaker(cupsTempFile)) {}

PageSpool::~PageSpool()
{
    for (File& f : m_files)
        remove(f);
}

void PageSpool::remove(File& f)
{
    if (f.fd >= 0)
        ::close(f.fd);
    if (!f.name.empty())
        ::unlink(f.name.c_str());
    f = {};
}

int PageSpool::addPage(const gdiStartPage& record, const PageStreams& streams, bool colour)
{
    File f;
    f.fd = m_maker(f.name);
    if (f.fd < 0)
        return -1;
    m_files.push_back(f);
    SpoolWriter w(f.fd);
    w.write(&record, sizeof record);
    writePlaneData(w, streams, colour);
    if (w.error()) {
        std::fprintf(stderr, "ERROR: Unable to write spool file: %s\n", std::strerror(w.error()));
        return 1;
    }
    return 0;
}

int PageSpool::emit(const std::vector<SpoolStep>& steps, JobOutput& out, const volatile sig_atomic_t& cancelled)
{
    std::vector<size_t> lastUse(m_files.size(), 0);
    for (size_t i = 0; i < steps.size(); ++i)
        lastUse[size_t(steps[i].page - 1)] = i;

    std::vector<char> block(kCopyBlock);
    for (size_t i = 0; i < steps.size() && !cancelled; ++i) {
        const SpoolStep& step = steps[i];
        File& f = m_files[size_t(step.page - 1)];
        if (!step.progress.empty())
            std::fputs(step.progress.c_str(), stderr);
        int err = 0;
        if (::lseek(f.fd, 0, SEEK_SET) != 0) {
            err = errno;
        } else {
            ssize_t n = 0;
            while (!cancelled && ((n = ::read(f.fd, block.data(), block.size())) > 0 || (n < 0 && errno == EINTR)))
                if (n > 0)
                    out.write(block.data(), size_t(n));
            if (n < 0)
                err = errno;
        }
        if (err != 0) {
            out.write(pageEndRecord(true));
            out.flush();
            std::fprintf(stderr, "ERROR: Unable to read back spooled page %d: %s\n", step.page,
                         std::strerror(err));
            return 1;
        }
        out.write(pageEndRecord(cancelled));
        out.flush();
        if (lastUse[size_t(step.page - 1)] == i)
            remove(f);
    }
    return 0;
}

void blankPage(const gdiStartPage& last, bool colour, gdiStartPage& record, PageStreams& streams)
{
    record = last;
    PagePlanes planes(int(record.lineWidth), int(record.lines), colour);
    compressPage(planes, streams);
    setPlaneLengths(record, streams, colour);
}

}  // namespace zeltrak::filter
