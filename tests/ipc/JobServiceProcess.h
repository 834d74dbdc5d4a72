// The job service stand-in run for a test, under the test's private root.
#pragma once

#include "ChildProcess.h"

#include <memory>
#include <string>
#include <vector>

namespace ipctest {

// Starts zeltrak-jobservice with ZELTRAK_ROOT=root (so it listens where the
// library under the same root connects) and the given policy options;
// returns once it listens. Stopped by SIGTERM when the object goes.
class JobServiceProcess {
public:
    JobServiceProcess(const std::string& root, const std::vector<std::string>& options);
    ~JobServiceProcess();

    bool ready() const { return m_ready; }
    // Every request received so far, oldest first.
    std::vector<std::string> requests() const;
    // How many of them begin with prefix.
    int count(const std::string& prefix) const;

private:
    std::string m_record;
    std::unique_ptr<testsupport::ChildProcess> m_process;
    bool m_ready = false;
};

}  // namespace ipctest
