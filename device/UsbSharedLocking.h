// UsbSharedLocking: the library's USB open, serialised on the machine through shared lock files.
#pragma once

#include "common/FileLocker.h"
#include "device/UsbLocking.h"

#include <condition_variable>
#include <mutex>

// Several processes want the same printer: status pollers, the scan path and
// an outside scanner driver. Every open takes the USB access lock (a lock
// file), a full open (the scan path) names its device in the device-in-use
// marker so that pollers skip it at once, a device the scanner driver holds
// is refused, and one object's open and close stay paired through an
// instance lock. The lock files keep the fixed names the scanner driver
// knows (zeltrak::paths, relocated in test builds).
class UsbSharedLocking final : public UsbLocking {
public:
    explicit UsbSharedLocking(UsbIO& io) : UsbLocking(io), m_usbLock(zeltrak::Variant::Library) {}

    int open(int interface, int mode) override;
    int close() override;
    void release() override;
    bool looksWithoutOpen() const override { return false; }
    const char* scannerLockFile() const override;
    const char* scannerInfoFile() const override;

private:
    int openDevice(int interface);
    void releaseAfterFailedOpen();
    void lockInstance();
    void unlockInstance();

    FileLocker m_usbLock;
    // Held from open to close. Close may come from another thread than the
    // open did, and a mutex must be unlocked by its owner, so the lock is a
    // flag guarded by a mutex.
    std::mutex m_instanceGuard;
    std::condition_variable m_instanceFree;
    bool m_instanceHeld = false;
};
