// Files of received jobs: numbering, writing and committing.
#include "JobStore.h"

#include "common/RetryIO.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zeltrak::sim {

JobFile::~JobFile()
{
    // Destroying a job that was never committed removes its part file, so an abandoned connection
    // leaves no partial job behind.
    discard();
}

void JobFile::discard()
{
    // m_fd is -1 before open_next and after commit, so close and unlink happen at most once per
    // opened file.
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(m_partPath.c_str());
        m_fd = -1;
    }
}

int JobFile::write(const char* data, size_t size, std::string& error)
{
    // The byte count grows only when the write succeeds.
    if (!io::write_full(m_fd, data, size)) {
        error = m_partPath + ": " + std::strerror(errno);
        return -1;
    }
    m_nBytes += static_cast<long long>(size);
    return 0;
}

int JobFile::commit(std::string& error)
{
    // Clearing m_fd first keeps discard() from closing or unlinking again once commit has handled
    // the file, whether commit succeeds or not.
    int fd = m_fd;
    m_fd = -1;
    // On a failed close or rename the part file is removed and the job is lost.
    if (::close(fd) != 0 || ::rename(m_partPath.c_str(), m_finalPath.c_str()) != 0) {
        error = m_finalPath + ": " + std::strerror(errno);
        ::unlink(m_partPath.c_str());
        return -1;
    }
    return 0;
}

int JobStore::prepare(std::string& error)
{
    // An existing path is accepted here and judged by stat below, which rejects a regular file of
    // that name.
    if (::mkdir(m_dir.c_str(), 0755) != 0 && errno != EEXIST) {
        error = m_dir + ": " + std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (::stat(m_dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = m_dir + ": not a directory";
        return -1;
    }
    return 0;
}

int JobStore::open_next(JobFile& job, std::string& error)
{
    job.discard();
    std::lock_guard<std::mutex> lock(m_mutex);
    // Skips numbers whose final file already exists, so a folder holding job-1.bin and job-2.bin
    // gets job-3.bin next; the mutex makes each number go to one connection.
    for (;; ++m_nNextJob) {
        std::string name = "job-" + std::to_string(m_nNextJob) + ".bin";
        std::string finalPath = m_dir + "/" + name;
        if (::access(finalPath.c_str(), F_OK) == 0)
            continue;
        std::string partPath = m_dir + "/." + name + ".part";
        int fd = ::open(partPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) {
            error = partPath + ": " + std::strerror(errno);
            return -1;
        }
        job.m_nNumber = m_nNextJob++;
        job.m_fd = fd;
        job.m_partPath = std::move(partPath);
        job.m_finalPath = std::move(finalPath);
        job.m_name = std::move(name);
        job.m_nBytes = 0;
        return 0;
    }
}

}  // namespace zeltrak::sim
