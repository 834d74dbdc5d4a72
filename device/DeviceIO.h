// DeviceIO: the abstract transport to one printer (USB or network).
#pragma once

#include "common/Export.h"
#include "device/Printer_struct.h"

// One object serves one printer at a time and may be bound again to another.
// It is bound by the printer's device URI (resolve / resolveUrl), opened,
// used, and closed; owners close before they delete. Not thread-safe: one
// thread uses an object at a time.
//
// Results: 0, or for the data operations the byte count, on success; -1 or
// another non-zero transport code on failure.
//
// A concrete transport overrides the pure operations (and resolveUrl when
// binding means more than storing the URI). Because the base overloads open,
// isConnected, getDeviceAddress and getDeviceId, a subclass that overrides
// one overload should say "using DeviceIO::open;" (etc.) to keep the others
// visible. The order of the virtual operations below is the published
// virtual table; add new ones only at the end.
class ZELTRAK_EXPORT DeviceIO {
public:
    // type() values; 0 means no transport.
    enum Type { TYPE_NONE = 0, TYPE_USB = 1, TYPE_NETWORK = 2 };

    DeviceIO();
    virtual ~DeviceIO();
    DeviceIO(const DeviceIO&) = delete;
    DeviceIO& operator=(const DeviceIO&) = delete;

    virtual int type() = 0;
    virtual int close() = 0;
    // Short messages: USB vendor control transfers, or the TCP stream.
    virtual int write(char* data, int len) = 0;
    virtual int read(char* data, int len) = 0;
    // IEEE 1284 device ID from the already open device (USB) or by query
    // (network); the buffer then holds the plain "KEY:value;" text.
    virtual int getDeviceId_without_open(char* buf, int len) = 0;
    // Bulk data: USB bulk endpoints, or the TCP stream.
    virtual int write_bulk(char* data, int len) = 0;
    virtual int read_bulk(char* data, int len) = 0;

    // resolve(printer), then open(mode).
    virtual int open(Printer_struct* printer, int mode);
    // Binds to printer->deviceUri through resolveUrl.
    virtual int resolve(Printer_struct* printer);
    // 0 when the printer cannot be resolved, else isConnected().
    virtual int isConnected(Printer_struct* printer);
    // "" when the printer cannot be resolved, else getDeviceAddress().
    virtual const char* getDeviceAddress(Printer_struct* printer);
    // -1 when the printer cannot be resolved, else getDeviceId(buf, len).
    virtual int getDeviceId(Printer_struct* printer, char* buf, int len);

    // mode: the USB interface number (negative: probe open) or the TCP port.
    virtual int open(int mode) = 0;
    // Stores uri as the binding; -1 for null or for a URI of 256 bytes or
    // more (the previous binding then stays).
    virtual int resolveUrl(const char* uri);
    // 1 when the device answers, else 0.
    virtual int isConnected() = 0;
    // Device ID with an open and close of its own around it.
    virtual int getDeviceId(char* buf, int len) = 0;
    // Display text of the connection ("USB%03d" or the IP address); valid
    // until the next call on the same object.
    virtual const char* getDeviceAddress() = 0;

    // True when the printer's deviceUri equals the bound URI exactly.
    bool is_the_same_device(Printer_struct* printer);

    const char* boundUrl() const { return url; }
    bool isOpened() const { return opened; }

protected:
    char url[256];  // the bound device URI; "" until the first resolveUrl
    bool opened;    // between a successful open and close
};
