// The pages of a spooled job (duplex, or collated copies): each page's start
// record and plane data wait in one temporary file, one after the other,
// until the job's end, and leave in the order the job needs. The file is
// removed from its directory as soon as it is made, so that nothing is left
// behind however the filter ends, and the job holds one descriptor whatever
// its page count.
#pragma once

#include "JbigPlane.h"
#include "JobOutput.h"
#include "JobRecords.h"
#include "SpoolOrder.h"

#include <csignal>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace zeltrak::filter {

class PageSpool {
public:
    // Makes the spool file: its descriptor (read and write) with its name
    // in `name` (removed at once), or -1 with errno set. The default is
    // cupsTempFd.
    using FileMaker = std::function<int(std::string& name)>;

    explicit PageSpool(FileMaker maker = {});
    ~PageSpool();  // closes the file
    PageSpool(const PageSpool&) = delete;
    PageSpool& operator=(const PageSpool&) = delete;

    // Stores one page: the sealed start record, then the plane data.
    // 0, or -1 with errno set when no file could be made (the caller writes
    // the message, which differs between duplex and collate) or 1 with the
    // "ERROR:" line written when the file could not be written.
    int addPage(const gdiStartPage& record, const PageStreams& streams, bool colour);
    int pages() const { return int(m_pages.size()); }

    // Copies the pages to `out` in the order of `steps`, each followed by a
    // page end record. Stops when `cancelled` becomes set. A page that
    // cannot be read back ends the copy: its page end record is the
    // cancelled one, the "ERROR:" line is written and 1 returned; else 0.
    int emit(const std::vector<SpoolStep>& steps, JobOutput& out, const volatile sig_atomic_t& cancelled);

private:
    // Where a page lies in the file.
    struct Extent {
        off_t offset;
        off_t length;
    };

    FileMaker m_maker;
    int m_fd = -1;
    off_t m_end = 0;
    std::vector<Extent> m_pages;
};

// A blank page the size of `last` (all planes white) with its compressed
// planes, for the page that makes a duplex job even.
void blankPage(const gdiStartPage& last, bool colour, gdiStartPage& record, PageStreams& streams);

}  // namespace zeltrak::filter
