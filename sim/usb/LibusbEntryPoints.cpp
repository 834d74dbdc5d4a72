// The libusb-1.0 calls the printer transport makes, answered by emulated printers.
//
// A process that finds this library first (LD_LIBRARY_PATH) sees the bus that
// the file named by $ZELTRAK_USB_EMULATION describes (EmulationDescription.h)
// instead of the machine's: its devices, their descriptors and faults. The
// file is read again whenever it changes, so a test can unplug a device or
// switch a fault between two calls. Vendor control requests and bulk
// transfers go to the simulated printer named for the device; the printer
// class's GET_DEVICE_ID and GET_PORT_STATUS and the standard
// GET_CONFIGURATION are answered here, the device ID from the device's
// configured one. Every call is logged.
#include "CallLog.h"
#include "EmulatedDescriptors.h"
#include "EmulationDescription.h"
#include "PrinterLink.h"
#include "UsbWire.h"

#include <libusb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <utility>

using zeltrak::usbemu::EmulatedDevice;
using zeltrak::usbemu::EmulationDescription;

// This gives the opaque libusb types a definition. A context carries no state, because every
// context sees the same one bus.
struct libusb_context {
    int unused = 0;
};

struct libusb_device {
    // refs counts the listing's own hold plus each libusb_ref_device and each open handle. The
    // object is deleted when the count reaches 0.
    int refs = 1;
    EmulatedDevice snapshot;  // as listed; faults are looked up afresh per call
};

struct libusb_device_handle {
    libusb_device* device = nullptr;
    // Claims belong to this handle alone and are cleared only by libusb_release_interface. The
    // kernel-driver state lives in Bus instead.
    bool claimed[zeltrak::usbemu::kInterfaceCount] = {};
    // The link is created by libusb_open and deleted by libusb_close.
    zeltrak::usbemu::PrinterLink* link = nullptr;
};

// Lets a test see that this library, not the system's, is loaded.
extern "C" __attribute__((visibility("default"))) const char zeltrak_usb_emulation[] = "zeltrak usb emulation 1";

namespace {

using namespace zeltrak::usbemu;

// These follow the USB bmRequestType layout. 0x41 is vendor, host to device, to an interface; 0xC1
// is the same but device to host; 0xA1 is class, device to host, to an interface; 0x80 is
// standard, device to host, to the device.
constexpr uint8_t kVendorOut = 0x41;
constexpr uint8_t kVendorIn = 0xC1;
constexpr uint8_t kClassIn = 0xA1;
constexpr uint8_t kStandardDeviceIn = 0x80;
// Only these two vendor requests are passed to the printer link: the command on the out direction
// and the reply on the in direction. Any other vendor request stalls.
constexpr uint8_t kCommandRequest = 0x4D;
constexpr uint8_t kReplyRequest = 0x00;
constexpr uint8_t kGetDeviceIdRequest = 0x00;
constexpr uint8_t kGetPortStatusRequest = 0x01;
constexpr uint8_t kGetConfigurationRequest = 0x08;
// GET_PORT_STATUS: selected, no error, paper present.
constexpr unsigned char kPortStatusReady = 0x18;

// This is what stat reports about the description file. A change in device, inode, size or
// modification time counts as a new file, so a file replaced by rename is noticed even when its
// size and time match.
struct FileIdentity {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime {};

    bool operator==(const FileIdentity& o) const
    {
        // Two missing files compare equal because their fields stay zero, so a file that stays
        // absent is not reloaded on every call.
        return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size &&
               mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

// This holds all emulation state shared by every thread of the process. Everything except
// defaultContext is read and written only with mutex held.
struct Bus {
    std::mutex mutex;
    EmulationDescription description;
    FileIdentity identity;
    bool loaded = false;
    libusb_context defaultContext;
    // This counts libusb_init calls with a null context that libusb_exit has not yet matched.
    int defaultUsers = 0;
    // Which interfaces have the kernel's driver bound, per bus:address; the
    // kernel keeps this across handles.
    std::map<std::pair<int, int>, std::pair<bool, bool>> kernelDriver;
};

Bus& bus()
{
    static Bus* instance = new Bus;  // never destroyed: calls may come late in exit
    return *instance;
}

// Reads the description again when the file changed. Called with the lock held.
void refresh(Bus& b)
{
    // The variable is read again on each refresh. An unset or empty value counts the same as a
    // missing file and gives an empty bus.
    const char* path = std::getenv("ZELTRAK_USB_EMULATION");
    FileIdentity now;
    struct stat st {};
    if (path && *path && stat(path, &st) == 0) {
        now.exists = true;
        now.dev = st.st_dev;
        now.ino = st.st_ino;
        now.size = st.st_size;
        now.mtime = st.st_mtim;
    }
    // The first call always loads. Later calls reload only when the file's identity changed, such
    // as a test rewriting the file between two libusb calls.
    if (b.loaded && now == b.identity)
        return;
    b.loaded = true;
    b.identity = now;
    // The old description is dropped before reading, so removing the file empties the bus and
    // turns off the log.
    b.description = EmulationDescription();
    if (!now.exists)
        return;
    std::string error;
    // A file that does not parse is reported on stderr and leaves the bus empty, not half read.
    // Its identity is still stored, so the same bad file is neither read nor reported again until
    // it changes.
    if (!read_description(path, b.description, error)) {
        std::fprintf(stderr, "usb emulation: %s\n", error.c_str());
        b.description = EmulationDescription();
    }
}

void log_line(Bus& b, const std::string& line)
{
    // This uses the log path as last loaded. Calls that do not refresh log to wherever the
    // previous refreshing call left it.
    log_call(b.description.logPath, line);
}

std::string device_name(const libusb_device* device)
{
    // This is bus:address from the listing's snapshot, for example "1:5", and it names the device
    // in every log line.
    return std::to_string(device->snapshot.bus) + ":" + std::to_string(device->snapshot.address);
}

// The device as the description has it now; null when it is gone.
const EmulatedDevice* present(Bus& b, const libusb_device* device)
{
    // The match is by bus and address, not by object, so a device whose line was rewritten with
    // new faults or strings is found again. When two entries share a pair, the first one wins. The
    // pointer points into the description and is invalidated by the next reload.
    for (const EmulatedDevice& d : b.description.devices) {
        if (d.bus == device->snapshot.bus && d.address == device->snapshot.address)
            return d.unplugged ? nullptr : &d;
    }
    return nullptr;
}

bool& driver_bound(Bus& b, const libusb_device* device, int interface)
{
    // The key is bus:address, so the driver state outlasts handles and listings, just as the
    // kernel's binding outlasts a program closing the device.
    auto key = std::make_pair(device->snapshot.bus, device->snapshot.address);
    auto found = b.kernelDriver.find(key);
    // On first use an entry is made with each interface's plug-in default from kInterfaces: bound
    // for interface 0 and free for interface 1.
    if (found == b.kernelDriver.end())
        found = b.kernelDriver.emplace(key, std::make_pair(kInterfaces[0].kernelDriver, kInterfaces[1].kernelDriver))
                    .first;
    // This returns a reference, so callers both read and set the flag through it. Interface 0
    // selects the first flag and any other number selects the second.
    return interface == 0 ? found->second.first : found->second.second;
}

bool valid_interface(int interface)
{
    return interface >= 0 && interface < kInterfaceCount;
}

std::string hex16(unsigned value)
{
    char text[8];
    // The value is masked to 16 bits so the text always fits: "0x", four digits and the terminator
    // take 7 of the 8 bytes.
    std::snprintf(text, sizeof text, "0x%04x", value & 0xFFFF);
    return text;
}

std::string hex8(unsigned value)
{
    char text[8];
    // The value is masked to 8 bits, giving for example "0x0a" for 10.
    std::snprintf(text, sizeof text, "0x%02x", value & 0xFF);
    return text;
}

std::string handle_call(const char* name, libusb_device_handle* handle, const std::string& rest = "")
{
    // The result looks like "libusb_claim_interface(dev=1:5, interface=0)". When rest is empty, it
    // is left out together with its comma.
    return std::string(name) + "(dev=" + device_name(handle->device) + (rest.empty() ? "" : ", " + rest) + ")";
}

// The printer-class device ID reply: two length bytes counting themselves,
// then the text.
int device_id_reply(const EmulatedDevice& device, unsigned char* data, uint16_t wanted)
{
    std::string text = device.deviceId;
    // The length field is 16 bits and counts its own two bytes, so the text is cut to 65533 bytes
    // to keep the total within 0xFFFF.
    if (text.size() > 0xFFFF - 2)
        text.resize(0xFFFF - 2);
    // For example, a 20-byte ID gives a total of 22, sent as 0x00 0x16, or as 0x16 0x00 under the
    // deviceid-le fault.
    const unsigned total = static_cast<unsigned>(text.size() + 2);
    std::string reply;
    if (device.deviceIdLittleEndian) {
        reply.push_back(static_cast<char>(total & 0xFF));
        reply.push_back(static_cast<char>(total >> 8));
    } else {
        reply.push_back(static_cast<char>(total >> 8));
        reply.push_back(static_cast<char>(total & 0xFF));
    }
    reply += text;
    // The reply is cut to the host's wLength, and the number of bytes copied is the result, as a
    // short control read would be. A wLength of 0 copies nothing and returns 0.
    size_t n = reply.size() < wanted ? reply.size() : wanted;
    if (n)
        std::memcpy(data, reply.data(), n);
    return static_cast<int>(n);
}

}  // namespace

extern "C" {

int LIBUSB_CALL libusb_init(libusb_context** ctx)
{
    Bus& b = bus();
    std::lock_guard<std::mutex> guard(b.mutex);
    // The refresh here loads the log path before the first line is logged.
    refresh(b);
    // Each non-null request gets a fresh context object. A null pointer instead counts one more
    // user of the default context.
    if (ctx)
        *ctx = new libusb_context;
    else
        ++b.defaultUsers;
    log_line(b, "libusb_init() = 0");
    return 0;
}

void LIBUSB_CALL libusb_exit(libusb_context* ctx)
{
    Bus& b = bus();
    std::lock_guard<std::mutex> guard(b.mutex);
    // A context is simply deleted. Default-context users are counted down but never below 0.
    if (ctx)
        delete ctx;
    else if (b.defaultUsers > 0)
        --b.defaultUsers;
    log_line(b, "libusb_exit()");
}

// The context is ignored because every context lists the same bus.
ssize_t LIBUSB_CALL libusb_get_device_list(libusb_context*, libusb_device*** list)
{
    Bus& b = bus();
    std::lock_guard<std::mutex> guard(b.mutex);
    refresh(b);
    size_t count = 0;
    for (const EmulatedDevice& d : b.description.devices)
        count += d.unplugged ? 0 : 1;
    // calloc zeroes the extra slot after the count devices, and that null entry ends the list for
    // libusb_free_device_list.
    auto** devices = static_cast<libusb_device**>(std::calloc(count + 1, sizeof(libusb_device*)));
    if (!devices) {
        log_line(b, "libusb_get_device_list() = -11");
        return LIBUSB_ERROR_NO_MEM;
    }
    size_t i = 0;
    for (const EmulatedDevice& d : b.description.devices) {
        if (d.unplugged)
            continue;
        // Each listed device is a fresh object with refs 1, so two listings give separate objects
        // for the same bus:address. The snapshot copies the entry as it is now.
        devices[i] = new libusb_device;
        devices[i]->snapshot = d;
        ++i;
    }
    *list = devices;
    log_line(b, "libusb_get_device_list() = " + std::to_string(count));
    return static_cast<ssize_t>(count);
}

libusb_device* LIBUSB_CALL libusb_ref_device(libusb_device* dev)
{
    std::lock_guard<std::mutex> guard(bus().mutex);
    // No null check is made, so dev must be a live device.
    ++dev->refs;
    return dev;
}

void LIBUSB_CALL libusb_unref_device(libusb_device* dev)
{
    if (!dev)
        return;
    std::lock_guard<std::mutex> guard(bus().mutex);
    // A null device is ignored above. The object is freed when the last holder lets go, whether
    // that is the list, a ref or a handle.
    if (--dev->refs == 0)
        delete dev;
}

void LIBUSB_CALL libusb_free_device_list(libusb_device** list, int unref_devices)
{
    if (!list)
        return;
    if (unref_devices) {
        // The walk stops at the null slot that calloc left at the end of the list.
        for (libusb_device** d = list; *d; ++d)
            libusb_unref_device(*d);
    }
    // The array came from calloc, so it is released with free. Without unref_devices the devices
    // stay alive for whoever still refers to them.
    std::free(list);
}

uint8_t LIBUSB_CALL libusb_get_bus_number(libusb_device* dev)
{
    // This is read from the snapshot without the lock or a refresh, so it keeps answering for a
    // device that has since been unplugged.
    return static_cast<uint8_t>(dev->snapshot.bus);
}

uint8_t LIBUSB_CALL libusb_get_device_address(libusb_device* dev)
{
    return static_cast<uint8_t>(dev->snapshot.address);
}

int LIBUSB_CALL libusb_get_device_descriptor(libusb_device* dev, struct libusb_device_descriptor* desc)
{
    *desc = device_descriptor(dev->snapshot);
    return 0;
}

int LIBUSB_CALL libusb_get_config_descriptor(libusb_device* dev, uint8_t config_index,
                                             struct libusb_config_descriptor** config)
{
    Bus& b = bus();
    std::lock_guard<std::mutex> guard(b.mutex);
    // Only index 0 exists, matching bNumConfigurations of 1. The device itself is not checked, so
    // an unplugged device still gets a descriptor.
    int r = config_index == 0 ? 0 : LIBUSB_ERROR_NOT_FOUND;
    if (r == 0)
        *config = new_configuration();
    log_line(b, "libusb_get_config_descriptor(dev=" + device_name(dev) + ", index=" +
                    std::to_string(config_index) + ") = " + std::to_string(r));
    return r;
}

void LIBUSB_CALL libusb_free_config_descriptor(struct libusb_config_descriptor* config)
{
    if (config)
        free_configuration(config);
}

int LIBUSB_CALL libusb_open(libusb_device* dev, libusb_device_handle** dev_handle)
{
    Bus& b = bus();
    std::lock_guard<std::mutex> guard(b.mutex);
    refresh(b);
    // The current description is checked, not the snapshot, so a device unplugged or made
    // open-denied after listing fails here.
    const EmulatedDevice* device = present(b, dev);
    int r = 0;
    if (!device)
        r = LIBUSB_ERROR_NO_DEVICE;
    else if (device->openDenied)
        r = LIBUSB_ERROR_ACCESS;
    if (r == 0) {
        auto* handle = new libusb_device_handle;
        // The handle holds its own reference, so the device survives libusb_free_device_list with
        // unref until libusb_close.
        ++dev->refs;
        handle->device = dev;
        // Each handle gets its own PrinterLink, made from the printer socket named in the
        // description at open time.
        handle->link = new PrinterLink(device->printer);
        *dev_handle = handle;
    }
    log_line(b, "libusb_open(dev=" + device_name(dev) + ") = " + std::to_string(r));
    return r;
}

void LIBUSB_CALL libusb_close(libusb_device_handle* dev_handle)
{
    if (!dev_handle)
        return;
    Bus& b = bus();
    // The device is read before the handle is deleted because the unref at the end still needs it.
    libusb_device* dev = dev_handle->device;
    {
        std::lock_guard<std::mutex> guard(b.mutex);
        log_line(b, "libusb_close(dev=" + device_name(dev) + ")");
    }
    delete dev_handle->link;  // ends the printer's session
    delete dev_handle;
    // libusb_unref_device takes the bus lock itself. It must therefore run after the guard's scope
    // has ended, or the non-recursive mutex would deadlock.
    libusb_unref_device(dev);
}

libusb_device* LIBUSB_CALL libusb_get_device(libusb_device_handle* dev_handle)
{
    // This adds no reference, so the device stays valid only as long as the handle does.
    return dev_handle->device;
}

int LIBUSB_CALL libusb_get_configuration(libusb_device_handle* dev_handle, int* config)
{
    Bus& b = bus();
    std::lock_guard<std::mutex> guard(b.mutex);
    refresh(b);
    const EmulatedDevice* device = present(b, dev_handle->device);
    int r = device ? 0 : LIBUSB_ERROR_NO_DEVICE;
    if (device)
        *config = device->unconfigured ? 0 : kConfigurationValue;
    log_line(b, handle_call("libusb_get_configuration", dev_handle) + " = " + std::to_string(r) +
                    (device ? " config=" + std::to_string(*config) : ""));
    return r;
}

int LIBUSB_CALL libusb_set_configuration(libusb_device_handle* dev_handle, int configuration)
{
    Bus& b = bus();
    std::lock_guard<std::mutex> guard(b.mutex);
    refresh(b);
    const EmulatedDevice* device = present(b, dev_handle->device);
    // Checks run in this order: presence, the access fault, a value other than 1 or -1, then any
    // bound or claimed interface. Success changes no state, so under the unconfigured fault
    // libusb_get_configuration keeps reporting 0.
    int r = 0;
    if (!device) {
        r = LIBUSB_ERROR_NO_DEVICE;
    } else if (device->accessDenied) {
        r = LIBUSB_ERROR_ACCESS;
    } else if (configuration != kConfigurationValue && configuration != -1) {
        r = LIBUSB_ERROR_NOT_FOUND;
    } else {
        // Linux refuses while any interface is bound to a driver.
        for (int i = 0; i < kInterfaceCount; ++i) {
            // Because interface 0 starts with the kernel driver bound, a program must detach it
            // first. Otherwise this call fails with LIBUSB_ERROR_BUSY, as it also does while this
            // handle holds a claim.
            if (driver_bound(b, dev_handle->device, i) || dev_handle->claimed[i])
                r = LIBUSB_ERROR_BUSY;
        }
    }
    log_line(b, handle_call("libusb_set_configuration", dev_handle, "configuration=" + std::to_string(configuration)) +
                    " = " + std::to_string(r));
    return r;
}

int LIBUSB_CALL libusb_claim_interface(libusb_device_handle* dev_handle, int interface_number)
{
    Bus& b = bus();
    std::lock_guard<std::mutex> guard(b.mutex);
    // Only this handle's own claims are recorded. Claiming the same interface again on the same
    // handle succeeds again.
    refresh(b);
    const EmulatedDevice* device = present(b, dev_handle->device);
    int r = 0;
    if (!device)
        r = LIBUSB_ERROR_NO_DEVICE;
    else if (!valid_interface(interface_number))
        r = LIBUSB_ERROR_NOT_FOUND;
    else if (device->busy || driver_bound(b, dev_handle->device, interface_number))
        r = LIBUSB_ERROR_BUSY;
    else
        dev_handle->claimed[interface_number] = true;
    log_line(b, handle_call("libusb_claim_interface", dev_handle, "interface=" + std::to_string(interface_number)) +
                    " = " + std::to_string(r));
    return r;
}

int LIBUSB_CALL libusb_release_interface(libusb_device_handle* dev_handle, int interface_number)
{
    Bus& b = bus();
    std::lock_guard<std::mutex> guard(b.mutex);
    // This does not refresh or check presence, so a claim can be released even after the device
    // has been unplugged. An interface that this handle never claimed gives
    // LIBUSB_ERROR_NOT_FOUND.
    int r = 0;
    if (!valid_interface(interface_number) || !dev_handle->claimed[interface_number])
        r = LIBUSB_ERROR_NOT_FOUND;
    else
        dev_handle->claimed[interface_number] = false;
    log_line(b, handle_call("libusb_release_interface", dev_handle, "interface=" + std::to_string(interface_number)) +
                    " = " + std::to_string(r));
    return r;
}

int LIBUSB_CALL libusb_set_interface_alt_setting(libusb_device_handle* dev_handle, int interface_number,
                                                 int alternate_setting)
{
    Bus& b = bus();
    std::lock_guard<std::mutex> guard(b.mutex);
    refresh(b);
    // Every interface of the emulated printers has its one setting, 0.
    int r = 0;
    // Setting 0 succeeds only on an interface this handle has claimed, and nothing is stored,
    // since 0 is the only setting there is.
    if (!present(b, dev_handle->device))
        r = LIBUSB_ERROR_NO_DEVICE;
    else if (!valid_interface(interface_number) || !dev_handle->claimed[interface_number] || alternate_setting != 0)
        r = LIBUSB_ERROR_NOT_FOUND;
    log_line(b, handle_call("libusb_set_interface_alt_setting", dev_handle,
                            "interface=" + std::to_string(interface_number) +
                                " alternate=" + std::to_string(alternate_setting)) +
                    " = " + std::to_string(r));
    return r;
}

const char* LIBUSB_CALL libusb_strerror(int errcode)
{
    // Known codes get fixed English texts, and any other value, including
    // LIBUSB_ERROR_NOT_SUPPORTED, gives "Other error". Nothing is logged and no lock is taken.
    switch (errcode) {
    case LIBUSB_SUCCESS: return "Success";
    case LIBUSB_ERROR_IO: return "Input/Output Error";
    case LIBUSB_ERROR_INVALID_PARAM: return "Invalid parameter";
    case LIBUSB_ERROR_ACCESS: return "Access denied (insufficient permissions)";
    case LIBUSB_ERROR_NO_DEVICE: return "No such device (it may have been disconnected)";
    case LIBUSB_ERROR_NOT_FOUND: return "Entity not found";
    case LIBUSB_ERROR_BUSY: return "Resource busy";
    case LIBUSB_ERROR_TIMEOUT: return "Operation timed out";
    case LIBUSB_ERROR_PIPE: return "Pipe error";
    default: return "Other error";
    }
}

int LIBUSB_CALL libusb_kernel_driver_active(libusb_device_handle* dev_handle, int interface_number)
{
    Bus& b = bus();
    std::lock_guard<std::mutex> guard(b.mutex);
    int r;
    // This does not refresh, so presence is judged by the description as last loaded. A bound
    // interface gives 1 and a free one 0.
    if (!present(b, dev_handle->device))
        r = LIBUSB_ERROR_NO_DEVICE;
    else if (!valid_interface(interface_number))
        r = LIBUSB_ERROR_NOT_FOUND;
    else
        r = driver_bound(b, dev_handle->device, interface_number) ? 1 : 0;
    log_line(b, handle_call("libusb_kernel_driver_active", dev_handle,
                            "interface=" + std::to_string(interface_number)) +
                    " = " + std::to_string(r));
    return r;
}

int LIBUSB_CALL libusb_detach_kernel_driver(libusb_device_handle* dev_handle, int interface_number)
{
    Bus& b = bus();
    std::lock_guard<std::mutex> guard(b.mutex);
    int r = 0;
    if (!present(b, dev_handle->device))
        r = LIBUSB_ERROR_NO_DEVICE;
    else if (!valid_interface(interface_number) || !driver_bound(b, dev_handle->device, interface_number))
        r = LIBUSB_ERROR_NOT_FOUND;
    else
        driver_bound(b, dev_handle->device, interface_number) = false;
    log_line(b, handle_call("libusb_detach_kernel_driver", dev_handle,
                            "interface=" + std::to_string(interface_number)) +
                    " = " + std::to_string(r));
    return r;
}

int LIBUSB_CALL libusb_attach_kernel_driver(libusb_device_handle* dev_handle, int interface_number)
{
    Bus& b = bus();
    std::lock_guard<std::mutex> guard(b.mutex);
    int r = 0;
    if (!present(b, dev_handle->device))
        r = LIBUSB_ERROR_NO_DEVICE;
    else if (!valid_interface(interface_number) || !kInterfaces[interface_number].kernelDriver)
        r = LIBUSB_ERROR_NOT_FOUND;  // no kernel driver wants this interface
    else if (driver_bound(b, dev_handle->device, interface_number) || dev_handle->claimed[interface_number])
        r = LIBUSB_ERROR_BUSY;
    else
        driver_bound(b, dev_handle->device, interface_number) = true;
    log_line(b, handle_call("libusb_attach_kernel_driver", dev_handle,
                            "interface=" + std::to_string(interface_number)) +
                    " = " + std::to_string(r));
    return r;
}

int LIBUSB_CALL libusb_reset_device(libusb_device_handle* dev_handle)
{
    Bus& b = bus();
    std::lock_guard<std::mutex> guard(b.mutex);
    refresh(b);
    // A missing device gives LIBUSB_ERROR_NOT_FOUND here, not LIBUSB_ERROR_NO_DEVICE. Claims and
    // driver bindings are left as they were.
    int r = present(b, dev_handle->device) ? 0 : LIBUSB_ERROR_NOT_FOUND;
    log_line(b, handle_call("libusb_reset_device", dev_handle) + " = " + std::to_string(r));
    return r;
}

int LIBUSB_CALL libusb_get_string_descriptor_ascii(libusb_device_handle* dev_handle, uint8_t desc_index,
                                                   unsigned char* data, int length)
{
    Bus& b = bus();
    std::lock_guard<std::mutex> guard(b.mutex);
    refresh(b);
    const EmulatedDevice* device = present(b, dev_handle->device);
    // The indexes come from the descriptor built from the listing's snapshot, while the text
    // returned is read from the current description.
    const libusb_device_descriptor descriptor = device_descriptor(dev_handle->device->snapshot);
    const std::string* text = nullptr;
    int r = LIBUSB_ERROR_PIPE;  // the device stalls on a string it does not have
    if (!device) {
        r = LIBUSB_ERROR_NO_DEVICE;
    } else if (desc_index == 0 || length <= 0) {
        r = LIBUSB_ERROR_INVALID_PARAM;
    } else if (desc_index == descriptor.iManufacturer) {
        text = &device->manufacturer;
    } else if (desc_index == descriptor.iProduct) {
        text = &device->product;
    } else if (desc_index == descriptor.iSerialNumber) {
        text = &device->serial;
    }
    if (text) {
        // At most length-1 bytes are copied so the terminating NUL always fits. With length 6 and
        // product "Model Ten", the buffer gets "Model" and a NUL, and the result is 5.
        size_t n = text->size() < static_cast<size_t>(length - 1) ? text->size() : static_cast<size_t>(length - 1);
        std::memcpy(data, text->data(), n);
        data[n] = 0;
        r = static_cast<int>(n);
    }
    log_line(b, handle_call("libusb_get_string_descriptor_ascii", dev_handle,
                            "index=" + std::to_string(desc_index)) +
                    " = " + std::to_string(r));
    return r;
}

int LIBUSB_CALL libusb_control_transfer(libusb_device_handle* dev_handle, uint8_t request_type, uint8_t bRequest,
                                        uint16_t wValue, uint16_t wIndex, unsigned char* data, uint16_t wLength,
                                        unsigned int timeout)
{
    Bus& b = bus();
    // A unique_lock is used because it is released around the printer link call and taken again
    // for logging.
    std::unique_lock<std::mutex> guard(b.mutex);
    refresh(b);
    // The call text is built while the lock is held, before any unlock, because handle_call reads
    // the device through the handle.
    const std::string call =
        handle_call("libusb_control_transfer", dev_handle,
                    "type=" + hex8(request_type) + ", request=" + hex8(bRequest) + ", value=" + hex16(wValue) +
                        ", index=" + hex16(wIndex) + ", length=" + std::to_string(wLength) +
                        ", timeout=" + std::to_string(timeout));
    const EmulatedDevice* device = present(b, dev_handle->device);
    // The direction comes from bit 7 of the request type. It decides both the link call and which
    // bytes the log shows.
    const bool out = (request_type & LIBUSB_ENDPOINT_IN) == 0;
    int r;
    if (!device) {
        r = LIBUSB_ERROR_NO_DEVICE;
    } else if (device->timeout) {
        r = LIBUSB_ERROR_TIMEOUT;
    } else if (request_type == kClassIn && (wIndex >> 8) >= kInterfaceCount) {
        r = LIBUSB_ERROR_PIPE;  // a class request for an interface it does not have
    } else if (request_type == kClassIn && bRequest == kGetDeviceIdRequest) {
        // The firmware answers the printer class's device ID on either
        // interface; the vendor requests below differ by their request type.
        r = device_id_reply(*device, data, wLength);
    } else if (request_type == kClassIn && bRequest == kGetPortStatusRequest) {
        // A wLength of 0 leaves the buffer alone and returns 0 bytes.
        r = wLength >= 1 ? 1 : 0;
        if (r)
            data[0] = kPortStatusReady;
    } else if (request_type == kStandardDeviceIn && bRequest == kGetConfigurationRequest) {
        // This answers the same way libusb_get_configuration does: 0 under the unconfigured fault
        // and 1 otherwise.
        r = wLength >= 1 ? 1 : 0;
        if (r)
            data[0] = static_cast<unsigned char>(device->unconfigured ? 0 : kConfigurationValue);
    } else if ((request_type == kVendorOut && bRequest == kCommandRequest) ||
               (request_type == kVendorIn && bRequest == kReplyRequest)) {
        // The printer may take its time: do not hold up other threads.
        guard.unlock();
        // The device pointer is not used after this point. While the lock is released, a refresh
        // on another thread may replace the description it points into. The handle itself must
        // stay open for the whole call.
        r = out ? dev_handle->link->send(zeltrak::usbwire::kControlOut, data, wLength)
                : dev_handle->link->receive(zeltrak::usbwire::kControlIn, data, wLength);
        guard.lock();
    } else {
        r = LIBUSB_ERROR_PIPE;  // a request the device does not know stalls
    }
    // An out transfer logs all wLength bytes sent. An in transfer logs only the bytes actually
    // received, and nothing on an error.
    std::string bytes;
    if (out)
        bytes = ", data=" + hex_of(data, wLength);
    else if (r > 0)
        bytes = ", data=" + hex_of(data, static_cast<size_t>(r));
    log_line(b, call + " = " + std::to_string(r) + bytes);
    return r;
}

int LIBUSB_CALL libusb_bulk_transfer(libusb_device_handle* dev_handle, unsigned char endpoint, unsigned char* data,
                                     int length, int* actual_length, unsigned int timeout)
{
    Bus& b = bus();
    std::unique_lock<std::mutex> guard(b.mutex);
    refresh(b);
    const std::string call = handle_call("libusb_bulk_transfer", dev_handle,
                                         "endpoint=" + hex8(endpoint) + ", length=" + std::to_string(length) +
                                             ", timeout=" + std::to_string(timeout));
    // actual_length is cleared first, so every error path reports 0 bytes moved.
    if (actual_length)
        *actual_length = 0;
    const EmulatedDevice* device = present(b, dev_handle->device);
    // The interface is found from the endpoint address. An address that belongs to no interface is
    // refused before the length is checked.
    const int interface = interface_of_endpoint(endpoint);
    const bool out = (endpoint & LIBUSB_ENDPOINT_IN) == 0;
    int r;
    if (!device) {
        r = LIBUSB_ERROR_NO_DEVICE;
    } else if (interface < 0 || length < 0) {
        // An unknown endpoint reports LIBUSB_ERROR_NOT_FOUND even when the length is also
        // negative.
        r = interface < 0 ? LIBUSB_ERROR_NOT_FOUND : LIBUSB_ERROR_INVALID_PARAM;
    } else if (driver_bound(b, dev_handle->device, interface)) {
        r = LIBUSB_ERROR_BUSY;  // the kernel's driver owns the endpoint
    } else if (device->timeout) {
        r = LIBUSB_ERROR_TIMEOUT;
    } else {
        // As in the control transfer, the description pointer is not used after the lock is
        // released for the link call.
        guard.unlock();
        // The link operation depends on both the interface and the direction, so the scanner and
        // printer interfaces reach the printer separately.
        const char op = zeltrak::usbwire::bulk_op(interface, out);
        r = out ? dev_handle->link->send(op, data, static_cast<size_t>(length))
                : dev_handle->link->receive(op, data, static_cast<size_t>(length));
        guard.lock();
        // A printer with nothing to say lets the read run into its time-out.
        if (!out && r == 0)
            r = LIBUSB_ERROR_TIMEOUT;
    }
    // A positive r is a byte count. libusb reports success as 0 with the count in actual_length,
    // so 300 bytes become a return of 0 and transferred=300.
    int transferred = r > 0 ? r : 0;
    if (actual_length)
        *actual_length = transferred;
    std::string bytes;
    if (out)
        bytes = ", data=" + hex_of(data, static_cast<size_t>(length > 0 ? length : 0));
    else if (transferred > 0)
        bytes = ", data=" + hex_of(data, static_cast<size_t>(transferred));
    // The log shows the same return value the caller gets, followed by the byte count.
    log_line(b, call + " = " + std::to_string(r > 0 ? 0 : r) + " transferred=" + std::to_string(transferred) + bytes);
    return r > 0 ? 0 : r;
}

// Entry points SANE's own library links (its USB helpers for other
// backends); the printers' transport never calls them. They are answered as
// a device without such features would, and logged.
int LIBUSB_CALL libusb_set_option(libusb_context*, enum libusb_option option, ...)
{
    // Every option is refused with LIBUSB_ERROR_NOT_SUPPORTED. The variadic value is never read,
    // and there is no refresh, so the log path is the one last loaded.
    Bus& b = bus();
    std::lock_guard<std::mutex> guard(b.mutex);
    log_line(b, "libusb_set_option(option=" + std::to_string(int(option)) + ") = " +
                    std::to_string(LIBUSB_ERROR_NOT_SUPPORTED));
    return LIBUSB_ERROR_NOT_SUPPORTED;
}

int LIBUSB_CALL libusb_clear_halt(libusb_device_handle* dev_handle, unsigned char endpoint)
{
    Bus& b = bus();
    std::lock_guard<std::mutex> guard(b.mutex);
    refresh(b);
    // Any endpoint number succeeds while the device is present, since no emulated endpoint ever
    // halts.
    const int r = present(b, dev_handle->device) ? 0 : LIBUSB_ERROR_NO_DEVICE;
    log_line(b, handle_call("libusb_clear_halt", dev_handle, "endpoint=" + hex8(endpoint)) + " = " + std::to_string(r));
    return r;
}

int LIBUSB_CALL libusb_interrupt_transfer(libusb_device_handle* dev_handle, unsigned char endpoint, unsigned char*,
                                          int length, int* actual_length, unsigned int)
{
    Bus& b = bus();
    std::lock_guard<std::mutex> guard(b.mutex);
    refresh(b);
    // actual_length is cleared before the result is decided, so the caller always sees 0 bytes
    // moved.
    if (actual_length)
        *actual_length = 0;
    // The printers have no interrupt endpoints.
    const int r = present(b, dev_handle->device) ? LIBUSB_ERROR_NOT_FOUND : LIBUSB_ERROR_NO_DEVICE;
    log_line(b, handle_call("libusb_interrupt_transfer", dev_handle,
                            "endpoint=" + hex8(endpoint) + ", length=" + std::to_string(length)) +
                    " = " + std::to_string(r));
    return r;
}

}  // extern "C"
