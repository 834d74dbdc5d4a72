// net-snmp's snmpd on 127.0.0.1 serving one device ID, for the tests.
#pragma once

#include "ChildProcess.h"

#include <memory>
#include <string>
#include <sys/types.h>

namespace snmptest {

// Starts snmpd on a free UDP port of 127.0.0.1 with the device-ID object
// overridden to deviceId (no other configuration of the machine is read)
// and waits until it answers; stops it on destruction.
class NetSnmpd {
public:
    NetSnmpd(const std::string& dir, const std::string& deviceId);
    ~NetSnmpd();
    NetSnmpd(const NetSnmpd&) = delete;
    NetSnmpd& operator=(const NetSnmpd&) = delete;

    bool ok() const { return m_ok; }
    const std::string& error() const { return m_error; }
    int port() const { return m_port; }

private:
    std::unique_ptr<testsupport::ChildProcess> m_snmpd;
    int m_port = 0;
    bool m_ok = false;
    std::string m_error;
};

}  // namespace snmptest
