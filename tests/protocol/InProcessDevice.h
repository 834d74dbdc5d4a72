// The common ground of the protocol tests' transports inside the test process.
#pragma once

#include "device/DeviceIO.h"

namespace protocoltest {

// One channel for control and bulk traffic alike, always connected, its
// device ID read without an open.
class InProcessDevice : public DeviceIO {
public:
    using DeviceIO::getDeviceAddress;
    using DeviceIO::getDeviceId;
    using DeviceIO::isConnected;
    using DeviceIO::open;

    explicit InProcessDevice(int type) : m_type(type) {}

    int type() override { return m_type; }
    int write_bulk(char* data, int len) override { return write(data, len); }
    int read_bulk(char* data, int len) override { return read(data, len); }
    int isConnected() override { return 1; }
    int getDeviceId(char* buf, int len) override { return getDeviceId_without_open(buf, len); }

private:
    int m_type;
};

}  // namespace protocoltest
