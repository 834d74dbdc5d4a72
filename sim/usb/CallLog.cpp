// Writing the call log of the USB emulation.
#include "CallLog.h"

#include <fcntl.h>
#include <unistd.h>

namespace zeltrak::usbemu {

void log_call(const std::string& path, const std::string& line)
{
    // An empty path means the description names no log, so the call returns without touching the
    // file system.
    if (path.empty())
        return;
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return;
    // The newline is joined to the line first, so both go out in one write call, which O_APPEND
    // places at the file's current end.
    const std::string text = line + "\n";
    ssize_t ignored = ::write(fd, text.data(), text.size());
    (void)ignored;
    ::close(fd);
}

std::string hex_of(const unsigned char* data, size_t size)
{
    static const char kDigits[] = "0123456789abcdef";
    constexpr size_t kMax = 512;
    std::string out;
    for (size_t i = 0; i < size && i < kMax; ++i) {
        // The high nibble comes first, so the byte 0xa5 becomes "a5".
        out.push_back(kDigits[data[i] >> 4]);
        out.push_back(kDigits[data[i] & 15]);
    }
    if (size > kMax)
        out += "...";
    return out;
}

}  // namespace zeltrak::usbemu
