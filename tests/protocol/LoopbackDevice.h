// A transport that carries LShell's packets straight into a simulated printer in the same process.
#pragma once

#include "CommandStream.h"
#include "InProcessDevice.h"
#include "PrinterCommands.h"

#include <cstdint>
#include <vector>

namespace protocoltest {

// Writes go through the printer's command stream; reads take its answers
// byte for byte, failing (as a time-out) when none are waiting.
class LoopbackDevice : public InProcessDevice {
public:
    // Overridden here, so the other overloads are named again.
    using DeviceIO::getDeviceAddress;
    using DeviceIO::open;

    explicit LoopbackDevice(zeltrak::sim::devicecmd::PrinterCommands& printer, int type = TYPE_NETWORK)
        : InProcessDevice(type), m_printer(printer), m_stream(printer)
    {
    }

    int open(int) override;
    int close() override;
    int write(char* data, int len) override;
    int read(char* data, int len) override;
    int getDeviceId_without_open(char* buf, int len) override;
    const char* getDeviceAddress() override { return "loopback"; }

private:
    zeltrak::sim::devicecmd::PrinterCommands& m_printer;
    zeltrak::sim::devicecmd::CommandStream m_stream;
    std::vector<uint8_t> m_answers;
};

}  // namespace protocoltest
