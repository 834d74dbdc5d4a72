// A transport for the protocol tests that records every write and answers reads from a script.
#pragma once

#include "InProcessDevice.h"

#include "device/DeviceIOManager.h"
#include "protocol/LShell.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace protocoltest {

// Bytes from a hex text ("4D3C 2B1A ..."; blanks are ignored).
std::string hex(const std::string& text);
// Lowercase hex of bytes, for readable failures.
std::string to_hex(const std::string& bytes);

class ScriptedDevice : public InProcessDevice {
public:
    // Overridden here, so the other overloads are named again.
    using DeviceIO::getDeviceAddress;
    using DeviceIO::open;

    explicit ScriptedDevice(int type = TYPE_NETWORK) : InProcessDevice(type) {}

    // Every write, in order.
    std::vector<std::string> writes;
    // The length asked for by every read, in order (including the drain read
    // of a USB device whose device ID cannot be read).
    std::vector<int> readLengths;
    // Each read takes the next reply and copies as much as fits; with none
    // left a read fails with -1 (a time-out).
    std::deque<std::string> replies;
    // When set, a read calls it instead of taking a reply.
    std::function<int(char* data, int len)> onRead;
    // -1: writes report every byte; otherwise the count they report.
    int writeResult = -1;
    bool deviceIdWorks = true;
    int openMode = 0;
    int opens = 0;
    int closes = 0;

    int close() override;
    int write(char* data, int len) override;
    int read(char* data, int len) override;
    int getDeviceId_without_open(char* buf, int len) override;
    int open(int mode) override;
    const char* getDeviceAddress() override { return "scripted"; }
};

// Hands out one transport (or none) for every printer.
class OneDeviceManager : public DeviceIOManager {
public:
    explicit OneDeviceManager(DeviceIO* device) : m_device(device) {}
    DeviceIO* getDevice(Printer_struct*) override { return m_device; }

private:
    DeviceIO* m_device;
};

// LShell whose pauses are counted instead of waited.
class CountingShell : public LShell {
public:
    using LShell::LShell;
    std::vector<int> pauses;

protected:
    void pause(int milliseconds) override { pauses.push_back(milliseconds); }
};

// A bare reply header of the command with a status byte, and a get reply
// with its data area.
std::string reply_header(int command, int status);
std::string get_reply(int command, const std::string& data);

}  // namespace protocoltest
