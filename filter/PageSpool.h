// The pages of a spooled job (duplex, or collated copies): each page's start
// record and plane data wait in a temporary file until the job's end, and
// leave in the order the job needs.
#pragma once

#include "JbigPlane.h"
#include "JobOutput.h"
#include "JobRecords.h"
#include "SpoolOrder.h"

#include <csignal>
#include <functional>
#include <string>
#include <vector>

namespace zeltrak::filter {

class PageSpool {
public:
    // Makes one spool file: its descriptor (read and write) with its name
    // in `name`, or -1 with errno set. The default is cupsTempFd.
    using FileMaker = std::function<int(std::string& name)>;

    explicit PageSpool(FileMaker maker = {});
    ~PageSpool();  // closes and removes the files still held
    PageSpool(const PageSpool&) = delete;
    PageSpool& operator=(const PageSpool&) = delete;

    // Stores one page: the sealed start record, then the plane data.
    // 0, or -1 with errno set when no file could be made (the caller writes
    // the message, which differs between duplex and collate) or 1 with the
    // "ERROR:" line written when the file could not be written.
    int addPage(const gdiStartPage& record, const PageStreams& streams, bool colour);
    int pages() const { return int(m_files.size()); }

    // Copies the pages to `out` in the order of `steps`, each followed by a
    // page end record, and removes every file after its last use. Stops
    // when `cancelled` becomes set. A page that cannot be read back ends
    // the copy: its page end record is the cancelled one, the "ERROR:" line
    // is written and 1 returned; else 0.
    int emit(const std::vector<SpoolStep>& steps, JobOutput& out, const volatile sig_atomic_t& cancelled);

private:
    struct File {
        std::string name;
        int fd = -1;
    };
    void remove(File& f);

    FileMaker m_maker;
    std::vector<File> m_files;
};

// A blank page the size of `last` (all planes white) with its compressed
// planes, for the page that makes a duplex job even.
void blankPage(const gdiStartPage& last, bool colour, gdiStartPage& record, PageStreams& streams);

}  // namespace zeltrak::filter
