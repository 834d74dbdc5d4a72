// Appending received requests to the record file.
#include "RequestRecord.h"

#include <fcntl.h>
#include <unistd.h>

namespace zeltrak::jobservice_sim {

RequestRecord::RequestRecord(const std::string& path) : m_path(path)
{
    if (!m_path.empty())
        m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
}

RequestRecord::~RequestRecord()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void RequestRecord::add(const std::string& request)
{
    if (m_fd < 0)
        return;
    std::string line = request;
    // Carriage returns and line feeds become spaces, so each request stays one line.
    for (char& c : line) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    line.push_back('\n');
    // The write's result is not checked, and a short write is not retried.
    ssize_t ignored = ::write(m_fd, line.data(), line.size());
    (void)ignored;
}

}  // namespace zeltrak::jobservice_sim
