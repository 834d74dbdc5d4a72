// The folder of received jobs: one file per connection, job-N.bin.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <utility>

namespace zeltrak::sim {

// One job being received. Bytes go to a hidden part file that becomes
// job-N.bin on commit, so a reader never sees half a job under the final name.
class JobFile {
public:
    JobFile() = default;
    ~JobFile();
    JobFile(const JobFile&) = delete;
    JobFile& operator=(const JobFile&) = delete;

    // Appends bytes. Returns 0, or -1 with `error` set.
    int write(const char* data, size_t size, std::string& error);

    // Closes the file under its final name. Returns 0, or -1 with `error` set.
    int commit(std::string& error);

    const std::string& name() const { return m_name; }
    // The N of job-N.bin, and the file's final path (valid after commit).
    int number() const { return m_nNumber; }
    const std::string& path() const { return m_finalPath; }
    long long bytes() const { return m_nBytes; }

private:
    friend class JobStore;
    void discard();

    int m_fd = -1;
    std::string m_partPath;
    std::string m_finalPath;
    std::string m_name;
    int m_nNumber = 0;
    long long m_nBytes = 0;
};

class JobStore {
public:
    explicit JobStore(std::string dir) : m_dir(std::move(dir)) {}

    // Creates the folder if it is missing. Returns 0, or -1 with `error` set.
    int prepare(std::string& error);

    // Opens the next free job number; existing job files are never
    // overwritten. Connections call it side by side: each gets its own
    // number. Returns 0, or -1 with `error` set.
    int open_next(JobFile& job, std::string& error);

private:
    std::string m_dir;
    std::mutex m_mutex;  // guards m_nNextJob
    int m_nNextJob = 1;
};

}  // namespace zeltrak::sim
