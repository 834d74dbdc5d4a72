// An outside program built against the installed libzeltrak through pkg-config.
#include <zeltrak.h>

#include <cstdio>
#include <cstring>

namespace {

// A transport of the program's own, plugged into the library's manager.
class LoopIO : public DeviceIO {
public:
    using DeviceIO::getDeviceAddress;
    using DeviceIO::getDeviceId;
    using DeviceIO::isConnected;
    using DeviceIO::open;
    // Every call reports success: reads and writes claim the whole length without touching the
    // buffer, open returns 0 and the link always reads as up.
    int type() override { return TYPE_NETWORK; }
    int close() override { return 0; }
    int write(char*, int len) override { return len; }
    int read(char*, int len) override { return len; }
    int getDeviceId_without_open(char* buf, int len) override
    {
        std::snprintf(buf, static_cast<size_t>(len), "MFG:Tessaly;");
        return 0;
    }
    int write_bulk(char*, int len) override { return len; }
    int read_bulk(char*, int len) override { return len; }
    int open(int) override { return 0; }
    int isConnected() override { return 1; }
    int getDeviceId(char* buf, int len) override { return getDeviceId_without_open(buf, len); }
    // The same host as the deviceUri set in main, which main expects back in connectTo.
    const char* getDeviceAddress() override { return "192.0.2.9"; }
};

}  // namespace

// Each stage fails with its own status (1 to 5, then 9), so the exit status shows which stage
// broke; argv[1] names the log file and argv[2] the file to lock.
int main(int argc, char** argv)
{
    if (argc != 3)
        return 64;
    log_file = argv[1];
    // 10 is the length of the formatted text "consumer 1".
    if (log_init() != 0 || pklog("consumer %d", 1) != 10)
        return 1;

    Printer_struct p {};
    std::strcpy(p.makeAndModel, "Tessaly Vireo PB52DN");
    std::strcpy(p.deviceUri, "socket://192.0.2.9:9100");
    if (UIConfig::getModelSerial(&p) != 21 || UIConfig::isDeviceSupported(&p) != 1)
        return 2;

    // Registered before the manager is built, because the manager makes its transports when it is
    // constructed; the factory ignores the variant it is given.
    register_transport(DeviceIO::TYPE_NETWORK, [](zeltrak::Variant) -> DeviceIO* { return new LoopIO; });
    DeviceManager manager(zeltrak::Variant::Library);
    DeviceIO* io = manager.getDevice(&p);
    if (!io || io->type() != DeviceIO::TYPE_NETWORK || !io->is_the_same_device(&p) || device_init(io) != 0)
        return 3;
    DeviceManager::get_device_connect_status(&p);
    if (!p.isConnected || std::strcmp(p.connectTo, "192.0.2.9") != 0)
        return 4;

    FileLocker locker(zeltrak::Variant::Library);
    if (locker.lock(argv[2]) != 0 || locker.unlock() != 0)
        return 5;

    // The tool's USB transport comes out for the tool's variant in this
    // library process, and the library's for the library's.
    Printer_struct usb {};
    std::strcpy(usb.deviceUri, "usb://Tessaly/Vireo%20PB52DN?serial=1");
    for (const zeltrak::Variant v : {zeltrak::Variant::Tool, zeltrak::Variant::Library}) {
        // new_device hands over a new transport that the caller deletes; a result that is not a
        // UsbIO casts to null and fails the check as well.
        auto* io = dynamic_cast<UsbIO*>(DeviceManager::new_device(&usb, v));
        const bool right = io && io->variant() == v;
        delete io;
        if (!right)
            return 9;
    }
    std::puts("consumer ok");
    return 0;
}
