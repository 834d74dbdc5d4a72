// The PJL job header that opens every job stream.
#include "JobHeader.h"

#include "JobRecords.h"

#include <fcntl.h>
#include <unistd.h>

namespace zeltrak::filter {

std::string buildJobHeader(const JobHeaderParams& p)
{
    std::string out;
    if (p.usbLeadIn)
        out.append(kUsbLeadInSize, '\0');
    out.append(kUEL, kUELSize);
    out += pjlLine("@PJL JOB NAME=PRINTER\r\n");
    // The six job attributes go out in this order, each value passed through pjlValue first.
    const std::pair<const char*, const std::string*> attrs[] = {
        {"HST", &p.hostName}, {"USR", &p.userName},     {"DOC", &p.documentName},
        {"HDID", &p.hostIdentity}, {"DATE", &p.date}, {"TIME", &p.time},
    };
    for (const auto& [key, value] : attrs)
        out += pjlLine("@PJL SET JOBATTR=%s:%s\r\n", key, pjlValue(*value).c_str());

    if (p.duplexMode != 0) {
        out += pjlLine("@PJL SET DUPLEX=%s\r\n", "ON");
        // The sheet count is 0 with automatic duplex, else half the pages plus one, with the
        // copies multiplied in when collated. For 5 pages and 2 copies, collated gives 2 * 5 / 2 +
        // 1 = 6 and uncollated gives 5 / 2 + 1 = 3.
        int sheets = p.autoDuplex ? 0
                                  : (p.headerCollate ? p.numCopies * p.pages / 2 : p.pages / 2) + 1;
        out += pjlLine("@PJL SET %s=%d\r\n", "MDPXS", sheets);
        // When an odd page was added, PCNT(Duplex+Oddpage) reports pages - 1.
        if (p.oddPageAdded)
            out += pjlLine("@PJL SET JOBATTR=%s:%s\r\n", "PCNT(Duplex+Oddpage)",
                           std::to_string(p.pages - 1).c_str());
        else
            out += pjlLine("@PJL SET JOBATTR=%s:%s\r\n", "PCNT", std::to_string(p.pages).c_str());
    } else {
        out += pjlLine("@PJL SET DUPLEX=%s\r\n", "OFF");
    }
    out += pjlLine("@PJL SET MEDIASOURCE=%d\r\n", 0);
    out += pjlLine("@PJL SET GDIEM=%d\r\n", p.encryption);
    if (p.encryption == 1)
        out += pjlLine("@PJL SET GDIEK:%s\r\n", p.keyText.c_str());
    out += pjlLine("@PJL SET RENDERMODE=%s\r\n", p.gray ? "GRAYSCALE" : "COLOR");
    out += pjlLine("@PJL SET %s=%d\r\n", "RESOLUTION", p.resolution);
    out += pjlLine("@PJL SET %s=%d\r\n", "BITSPERPIXEL", 1);
    // A collated job asks for one copy; otherwise the printer makes numCopies.
    if (p.headerCollate)
        out += pjlLine("@PJL SET %s=%d\r\n", "QTY", 1);
    else
        out += pjlLine("@PJL SET %s=%d\r\n", "COPIES", p.numCopies);
    out += pjlLine("@PJL ENTER LANGUAGE=LHPL\r\n");
    // The job start record follows the language switch directly.
    out += jobStartRecord(p.startFlag);
    return out;
}

std::string readHostIdentity(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char buf[33];
    ssize_t total = 0;
    // The loop reads until 33 bytes are in or read returns 0 or an error, since one read may
    // return less.
    while (total < ssize_t(sizeof buf)) {
        ssize_t n = ::read(fd, buf + total, sizeof buf - size_t(total));
        if (n <= 0)
            break;
        total += n;
    }
    ::close(fd);
    if (total <= 0)
        return {};
    // The identity is one line; a line end inside what was read ends it, so
    // that no line break reaches the PJL header.
    for (ssize_t i = 0; i < total; ++i)
        if (buf[i] == '\n' || buf[i] == '\r')
            return std::string(buf, size_t(i));
    // When no line end was read, the last byte is dropped anyway, so a file "abc" with no newline
    // gives "ab".
    return std::string(buf, size_t(total - 1));
}

}  // namespace zeltrak::filter
