// UsbProcessLocking: the management tool's USB open, guarded by the list of devices open in its process.
#pragma once

#include "device/UsbLocking.h"

// The tool's older design: no access lock and no device-in-use marker; the
// device URIs open in this process form one list (an open waits while its
// URI is listed, or with a non-zero mode refuses at once), the scanner
// driver's lock is probed under its older name before the device is opened,
// a full open is refused while the queue prints, the result codes are the
// tool's (UsbErrors.h), and libusb stays initialised for the transport's
// whole life rather than per open.
class UsbProcessLocking final : public UsbLocking {
public:
    explicit UsbProcessLocking(UsbIO& io);

    int open(int interface, int mode) override;
    int close() override;
    void release() override;
    bool looksWithoutOpen() const override { return true; }
    const char* scannerLockFile() const override;
    const char* scannerInfoFile() const override;
};
