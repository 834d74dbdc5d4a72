// DeviceManager: one transport of each kind, handed out by device URI scheme.
#pragma once

#include "common/Export.h"
#include "common/Variant.h"
#include "device/DeviceIOManager.h"

// Owns one USB and one network transport, created from the transport
// factories (TransportRegistry.h) when the manager is built; a kind without a
// factory stays empty and getDevice returns null for it. One manager serves
// one printer of each kind at a time and belongs to one thread; each thread
// that talks to printers owns its own manager. It has no lock.
//
// The tool variant owns only a USB transport: other schemes get none, and
// getDevice binds the transport again only when the URI differs from the
// previous call's.
class ZELTRAK_EXPORT DeviceManager : public DeviceIOManager {
public:
    explicit DeviceManager(zeltrak::Variant variant);
    ~DeviceManager() override;
    DeviceManager(const DeviceManager&) = delete;
    DeviceManager& operator=(const DeviceManager&) = delete;

    // The owned transport for the printer's scheme, bound to the printer (a
    // failed binding shows later as a failed open). The caller must not
    // delete it. Null for a null printer or a kind without a transport.
    DeviceIO* getDevice(Printer_struct* printer) override;

    // DeviceIO::TYPE_USB when uri begins with exactly "usb://", otherwise
    // DeviceIO::TYPE_NETWORK ("socket://", "dnssd://", "USB://", ...).
    static int getDeviceType(const char* uri);

    // A fresh, unbound transport of the variant for the printer's scheme,
    // owned by the caller; null when none serves it (the tool variant: any
    // non-USB URI).
    static DeviceIO* new_device(Printer_struct* printer, zeltrak::Variant variant);
    // The published form, for the process's variant (zeltrak::variant()).
    static DeviceIO* new_device(Printer_struct* printer);

    // Fills printer->isConnected and printer->connectTo from a fresh
    // transport of the variant (connectTo is "" when the printer cannot be
    // resolved or no transport serves it). Always 0.
    static int get_device_connect_status(Printer_struct* printer, zeltrak::Variant variant);
    // The published form, for the process's variant.
    static int get_device_connect_status(Printer_struct* printer);

private:
    zeltrak::Variant m_variant;
    DeviceIO* m_usb = nullptr;
    DeviceIO* m_net = nullptr;
    DeviceIO* m_current = nullptr;  // the transport handed out last (one of the two)
    char m_currentUri[256] = {};    // deviceUri of the last getDevice call
};
