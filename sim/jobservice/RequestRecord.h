// The job service's record of the requests it received, one line each.
#pragma once

#include <string>

namespace zeltrak::jobservice_sim {

// Appends to a file that readers may watch while the service runs: each
// line is written whole with one write.
class RequestRecord {
public:
    // An empty path records nothing.
    explicit RequestRecord(const std::string& path);
    ~RequestRecord();
    RequestRecord(const RequestRecord&) = delete;
    RequestRecord& operator=(const RequestRecord&) = delete;

    bool ok() const { return m_path.empty() || m_fd >= 0; }
    void add(const std::string& request);

private:
    std::string m_path;
    int m_fd = -1;
};

}  // namespace zeltrak::jobservice_sim
