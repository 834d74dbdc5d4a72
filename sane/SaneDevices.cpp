// Finding the scanners: the configuration's network hosts and the USB bus.
#include "sane/SaneDevices.h"

#include "common/Variant.h"
#include "device/NetTunables.h"
#include "device/SupportedModels.h"
#include "device/UsbApi.h"

#include <libusb.h>

#include <cstdio>
#include <cstring>

namespace zeltrak::sane {

namespace {

constexpr const char* kVendor = "Tessaly";
constexpr const char* kNetworkModel = "network MFP";

void copy(char (&to)[256], const std::string& from)
{
    // snprintf cuts the text to 255 characters and always ends it with a zero, so long names fit
    // the fixed Printer_struct fields.
    std::snprintf(to, sizeof to, "%s", from.c_str());
}

// "Tessaly Vireo PA1100N" -> "Vireo PA1100N".
std::string model_without_vendor(const char* modelText)
{
    const size_t n = std::strlen(kVendor);
    // The vendor is removed only when a space follows it, so "TessalyX" stays as it is.
    if (std::strncmp(modelText, kVendor, n) == 0 && modelText[n] == ' ')
        return modelText + n + 1;
    return modelText;
}

const SupportedModel* model_of_word(const std::string& word)
{
    size_t count = 0;
    const SupportedModel* models = supported_models(&count);
    // Linear search: the first model whose modelWord equals the word wins.
    for (size_t i = 0; i < count; ++i)
        if (word == models[i].modelWord)
            return &models[i];
    return nullptr;
}

ScanDevice net_device(const std::string& host, int port)
{
    ScanDevice d;
    // With port 0, d.port stays 0 for the session, but the name shows net::kScanPort. Reopening
    // that name through device_of_name therefore gives an explicit port.
    const int shown = port > 0 ? port : net::kScanPort;
    // A host can hold a colon only if it came in brackets, because parse_host_port refuses bare
    // colons. The brackets are put back so the name parses again: host "fe80::1" gives
    // "net:[fe80::1]:" followed by the port.
    const bool v6 = host.find(':') != std::string::npos;
    d.name = "net:" + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(shown);
    d.model = kNetworkModel;
    d.type = "multi-function peripheral";
    d.port = port;
    copy(d.printer.name, d.name);
    copy(d.printer.deviceUri, "socket://" + (v6 ? "[" + host + "]" : host));
    copy(d.printer.connectTo, host);
    return d;
}

ScanDevice usb_device(const SupportedModel& model, const std::string& serial)
{
    ScanDevice d;
    const std::string shortModel = model_without_vendor(model.modelText);
    d.name = std::string("usb:") + model.modelWord + ":" + serial;
    d.model = shortModel;
    d.type = "multi-function peripheral";
    copy(d.printer.name, d.name);
    copy(d.printer.makeAndModel, model.modelText);
    std::string uriModel;
    // Spaces become %20 in the URI: "Vireo PA1100N" gives "Vireo%20PA1100N".
    for (char c : shortModel)
        uriModel += c == ' ' ? std::string("%20") : std::string(1, c);
    copy(d.printer.deviceUri, std::string("usb://") + kVendor + "/" + uriModel + "?serial=" + serial);
    return d;
}

struct UsbSearch {
    std::vector<ScanDevice>* found;
};

int usb_candidate(libusb_device* device, void* user)
{
    auto* search = static_cast<UsbSearch*>(user);
    libusb_device_descriptor descriptor {};
    // Devices of other vendors, and devices whose descriptor cannot be read, are skipped.
    if (libusb_get_device_descriptor(device, &descriptor) != 0 || descriptor.idVendor != kUsbVendorId)
        return -1;
    size_t count = 0;
    const SupportedModel* models = supported_models(&count);
    const SupportedModel* model = nullptr;
    // The first table entry with a matching product id wins.
    for (size_t i = 0; i < count && !model; ++i)
        if (models[i].productId == descriptor.idProduct)
            model = &models[i];
    if (!model)
        return -1;
    // The transport finds the printer by its serial number.
    unsigned char serial[256] = {};
    // The serial is read only when the device declares one and can be opened. Passing the size
    // minus one keeps a final zero from the zeroed buffer.
    libusb_device_handle* handle = nullptr;
    if (descriptor.iSerialNumber && libusb_open(device, &handle) == 0) {
        if (libusb_get_string_descriptor_ascii(handle, descriptor.iSerialNumber, serial, sizeof serial - 1) < 0)
            serial[0] = 0;
        libusb_close(handle);
    }
    // A device with no readable serial is not listed. A '&' would be taken as a separator in the
    // URI query after "?serial=".
    if (!serial[0] || std::strchr(reinterpret_cast<char*>(serial), '&'))
        return -1;
    search->found->push_back(usb_device(*model, reinterpret_cast<char*>(serial)));
    return -1;  // go on
}

void add_usb_devices(std::vector<ScanDevice>& devices)
{
    // Each "usb" entry runs its own init, walk and exit, so a repeated "usb" line lists the same
    // printers again. A failed init adds nothing.
    UsbApi usb(Variant::Library);
    if (usb.init() != 0)
        return;
    UsbSearch search {&devices};
    usb.iterateDevices(&usb_candidate, &search);
    usb.exit();
}

}  // namespace

std::vector<ScanDevice> find_devices(const std::vector<ConfigEntry>& entries)
{
    std::vector<ScanDevice> devices;
    // Devices come out in entry order. Network entries are built without contacting the host.
    for (const ConfigEntry& e : entries) {
        if (e.kind == ConfigEntry::Net)
            devices.push_back(net_device(e.host, e.port));
        else
            add_usb_devices(devices);
    }
    return devices;
}

bool device_of_name(const std::string& name, ScanDevice& device)
{
    if (name.rfind("net:", 0) == 0) {
        // The rest of the name is parsed as a "net" line, so the same host and port rules apply. A
        // malformed name gives no entry, logs the line diagnostic, and returns false.
        std::vector<ConfigEntry> entry = parse_config("net " + name.substr(4));
        if (entry.size() != 1)
            return false;
        device = net_device(entry[0].host, entry[0].port);
        return true;
    }
    if (name.rfind("usb:", 0) == 0) {
        const std::string rest = name.substr(4);
        const size_t colon = rest.find(':');
        // The first colon separates the model word from the serial, so the serial may itself
        // contain colons. A missing or empty serial gives false.
        if (colon == std::string::npos || colon + 1 >= rest.size())
            return false;
        const SupportedModel* model = model_of_word(rest.substr(0, colon));
        if (!model)
            return false;
        device = usb_device(*model, rest.substr(colon + 1));
        return true;
    }
    return false;
}

}  // namespace zeltrak::sane
