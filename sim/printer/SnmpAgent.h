// The printer's SNMP agent on UDP: answers the device-ID object of the Printer Port Monitor MIB.
#pragma once

#include <string>

namespace zeltrak::sim {

class DeviceIdSource;

// Answers Get requests of community "public" (SNMPv1 and v2c) for
// ppmPrinterIEEE1284DeviceId.1 with the source's current device ID; other
// objects get noSuchName (v1) or noSuchObject (v2c), GetNext requests the
// end of the MIB, since the printer serves that single object. Requests
// of another community or that do not parse get no answer, as from a real
// agent.
class SnmpAgent {
public:
    SnmpAgent() = default;
    ~SnmpAgent();
    SnmpAgent(const SnmpAgent&) = delete;
    SnmpAgent& operator=(const SnmpAgent&) = delete;

    // Binds an IPv4 or IPv6 address and port (0: a free one). 0, or -1 with
    // `error` set.
    int bind_to(const std::string& address, int port, std::string& error);
    int port() const { return m_nPort; }

    // Answers requests until a stop is requested. 0, or -1 with `error` set.
    int serve(const DeviceIdSource& source, std::string& error);

private:
    int m_fd = -1;
    int m_nPort = 0;
};

}  // namespace zeltrak::sim
