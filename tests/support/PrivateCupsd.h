// A private CUPS scheduler for the tests, with the queues they talk to.
#pragma once

#include "ProgramRun.h"

#include <string>

namespace testsupport {

// Starts a scheduler under a fresh /tmp work directory through
// scripts/cupsd-private.sh and points this process (CUPS_SERVER, and a
// client configuration of its own) at it; stops it on destruction.
class PrivateCupsd {
public:
    PrivateCupsd();
    ~PrivateCupsd();
    PrivateCupsd(const PrivateCupsd&) = delete;
    PrivateCupsd& operator=(const PrivateCupsd&) = delete;

    bool ok() const { return m_ok; }
    const std::string& error() const { return m_error; }
    const std::string& socket() const { return m_socket; }
    const std::string& workDir() const { return m_work; }

    // lpadmin -p NAME -E -v URI [-P PPD]; raw queue without a PPD.
    bool addQueue(const std::string& name, const std::string& uri, const std::string& ppd = "");
    // lp to the queue; returns the job id or -1.
    int submit(const std::string& queue, const std::string& title, bool hold);

    // Points the CUPS client of this process at the scheduler again (after a
    // test redirected it).
    void useHere() const;

private:
    bool m_ok = false;
    std::string m_error;
    std::string m_work;
    std::string m_socket;
    std::string m_oldServer;
    bool m_hadServer = false;
};

// One scheduler for a whole test program, started on the first call and
// stopped at exit; check ok() (it needs root).
PrivateCupsd& shared_cupsd();

}  // namespace testsupport
