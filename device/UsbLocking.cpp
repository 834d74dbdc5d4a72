// The choice of a USB transport's locking design, and what the designs reach of the transport.
#include "device/UsbLocking.h"

#include "device/UsbApi.h"
#include "device/UsbIO.h"
#include "device/UsbProcessLocking.h"
#include "device/UsbSharedLocking.h"

// The tool variant gets the in-process list design; every other variant gets the shared lock
// files.
std::unique_ptr<UsbLocking> UsbLocking::create(zeltrak::Variant variant, UsbIO& io)
{
    if (variant == zeltrak::Variant::Tool)
        return std::make_unique<UsbProcessLocking>(io);
    return std::make_unique<UsbSharedLocking>(io);
}

UsbLocking::~UsbLocking() = default;

UsbApi& UsbLocking::api() const
{
    // These accessors reach the transport's private members through its friendship; m_io is a
    // reference, so the transport must outlive this object.
    return *m_io.m_api;
}

FileLocker& UsbLocking::scanLock() const
{
    return m_io.m_scanLock;
}

const char* UsbLocking::url() const
{
    return m_io.url;
}

const QString& UsbLocking::printerName() const
{
    return m_io.m_printerName;
}

void UsbLocking::setOpened(bool opened) const
{
    m_io.opened = opened;
}

void UsbLocking::readDeviceAddress() const
{
    // Fills the transport's m_address and m_bus, later compared with the scanner driver's locked
    // device.
    m_io.m_api->getDeviceAddress(&m_io.m_address, &m_io.m_bus);
}
