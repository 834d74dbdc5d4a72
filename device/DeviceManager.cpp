// Handing out the USB or network transport of a printer by URI scheme.
#include "device/DeviceManager.h"

#include "common/FixedText.h"
#include "device/DeviceIO.h"
#include "device/TransportRegistry.h"

#include <cstring>

DeviceIOManager::~DeviceIOManager() = default;

DeviceManager::DeviceManager(zeltrak::Variant variant) : m_variant(variant)
{
    // Only the library variant gets a network transport; in the tool variant m_net stays null, so
    // getDevice returns null for every non-USB URI.
    m_usb = create_transport(DeviceIO::TYPE_USB, m_variant);
    if (m_variant == zeltrak::Variant::Library)
        m_net = create_transport(DeviceIO::TYPE_NETWORK, m_variant);
}

DeviceManager::~DeviceManager()
{
    delete m_usb;
    delete m_net;
}

int DeviceManager::getDeviceType(const char* uri)
{
    // A null uri falls through to the network kind as well.
    if (uri && std::strncmp(uri, "usb://", 6) == 0)
        return DeviceIO::TYPE_USB;
    return DeviceIO::TYPE_NETWORK;
}

DeviceIO* DeviceManager::getDevice(Printer_struct* printer)
{
    if (!printer)
        return nullptr;
    DeviceIO* device = getDeviceType(printer->deviceUri) == DeviceIO::TYPE_USB ? m_usb : m_net;
    if (!device)
        return nullptr;

    // sameUri is computed before m_current and m_currentUri are overwritten and needs both the
    // same transport and the same URI: going from USB printer A to a network printer and back to A
    // rebinds the USB transport.
    const bool sameUri = device == m_current &&
                         std::strncmp(m_currentUri, printer->deviceUri, sizeof m_currentUri) == 0;
    m_current = device;
    // The stored URI is what the next call compares against.
    zeltrak::copy_text(m_currentUri, printer->deviceUri);
    // The tool binds only on a change of printer; the library every time
    // (binding to the same URI again is cheap in the transports).
    if (m_variant == zeltrak::Variant::Library || !sameUri)
        device->resolve(printer);
    return device;
}

DeviceIO* DeviceManager::new_device(Printer_struct* printer, zeltrak::Variant variant)
{
    if (!printer)
        return nullptr;
    int type = getDeviceType(printer->deviceUri);
    if (variant == zeltrak::Variant::Tool && type != DeviceIO::TYPE_USB)
        return nullptr;
    return create_transport(type, variant);
}

DeviceIO* DeviceManager::new_device(Printer_struct* printer)
{
    return new_device(printer, zeltrak::variant());
}

int DeviceManager::get_device_connect_status(Printer_struct* printer)
{
    return get_device_connect_status(printer, zeltrak::variant());
}

int DeviceManager::get_device_connect_status(Printer_struct* printer, zeltrak::Variant variant)
{
    if (!printer)
        return 0;
    DeviceIO* device = new_device(printer, variant);
    if (!device) {
        printer->isConnected = false;
        printer->connectTo[0] = '\0';
        return 0;
    }
    // new_device hands back an unbound transport, so it is bound here; the printer-taking calls
    // below resolve again, so a failed binding shows as isConnected false and an empty connectTo.
    device->resolve(printer);
    printer->isConnected = device->isConnected(printer) != 0;
    zeltrak::copy_text(printer->connectTo, device->getDeviceAddress(printer));
    // The fresh transport belongs to this call and is deleted here, so nothing of it outlives the
    // query.
    delete device;
    return 0;
}
