// UsbLocking: how a USB transport keeps the printer's other users out while it has the device open.
#pragma once

#include "common/Variant.h"

#include <QString>

#include <memory>

class FileLocker;
class UsbApi;
class UsbIO;

// The library and the management tool guard a USB open with two different
// designs: the library's shared lock files (UsbSharedLocking.h) and the
// tool's list of devices open in its own process (UsbProcessLocking.h). A
// UsbIO holds the design of its variant from construction to destruction.
class UsbLocking {
public:
    static std::unique_ptr<UsbLocking> create(zeltrak::Variant variant, UsbIO& io);
    virtual ~UsbLocking();
    UsbLocking(const UsbLocking&) = delete;
    UsbLocking& operator=(const UsbLocking&) = delete;

    // Opens the bound device under the design's locks: 0, or the transport's
    // result code. A negative interface is a probe open.
    virtual int open(int interface, int mode) = 0;
    virtual int close() = 0;
    // The transport goes away; a device its owner left open stays open.
    virtual void release() = 0;
    // true: the connection test and the address read look for the device
    // without opening it, and so without taking any lock.
    virtual bool looksWithoutOpen() const = 0;
    // The scanner driver's lock and info file under the names this design knows.
    virtual const char* scannerLockFile() const = 0;
    virtual const char* scannerInfoFile() const = 0;

protected:
    explicit UsbLocking(UsbIO& io) : m_io(io) {}

    // What the designs reach of their transport.
    UsbApi& api() const;
    FileLocker& scanLock() const;
    const char* url() const;
    const QString& printerName() const;
    void setOpened(bool opened) const;
    // Reads the open device's bus address into the transport.
    void readDeviceAddress() const;

    UsbIO& m_io;
};
