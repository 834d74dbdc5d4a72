// A transport that carries LShell's packets straight into a simulated printer in the same process.
#pragma once

#include "device/DeviceIO.h"

#include "CommandStream.h"
#include "PrinterCommands.h"

#include <cstdint>
#include <vector>

namespace protocoltest {

// Writes go through the printer's command stream; reads take its answers
// byte for byte, failing (as a time-out) when none are waiting.
class LoopbackDevice : public DeviceIO {
public:
    using DeviceIO::getDeviceAddress;
    using DeviceIO::getDeviceId;
    using DeviceIO::isConnected;
    using DeviceIO::open;

    explicit LoopbackDevice(zeltrak::sim::devicecmd::PrinterCommands& printer, int type = TYPE_NETWORK)
        : m_printer(printer), m_type(type), m_stream(printer)
    {
    }

    int type() override { return m_type; }
    int open(int) override;
    int close() override;
    int write(char* data, int len) override;
    int read(char* data, int len) override;
    int getDeviceId_without_open(char* buf, int len) override;
    int write_bulk(char* data, int len) override { return write(data, len); }
    int read_bulk(char* data, int len) override { return read(data, len); }
    int isConnected() override { return 1; }
    int getDeviceId(char* buf, int len) override { return getDeviceId_without_open(buf, len); }
    const char* getDeviceAddress() override { return "loopback"; }

private:
    zeltrak::sim::devicecmd::PrinterCommands& m_printer;
    int m_type;
    zeltrak::sim::devicecmd::CommandStream m_stream;
    std::vector<uint8_t> m_answers;
};

}  // namespace protocoltest
