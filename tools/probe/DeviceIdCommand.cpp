// zeltrak-probe device-id: a printer's IEEE 1284 device ID through the transport its URI selects.
#include "ProbeResult.h"
#include "QueuePrinter.h"
#include "Subcommand.h"

#include "device/DeviceIO.h"
#include "device/DeviceManager.h"

#include <cstdio>

namespace probe {

namespace {

// Room for the longest device ID either transport hands over.
constexpr int kDeviceIdSize = 2049;

// Device IDs end with ";" and carry no line breaks, but nothing stops a
// device from sending some: the ID is one line whatever it holds.
void print_one_line(char* text)
{
    for (char* c = text; *c; ++c) {
        if (*c == '\n' || *c == '\r')
            *c = ' ';
    }
    std::printf("%s\n", text);
}

}  // namespace

int device_id_main(int argc, char** argv)
{
    Printer_struct printer {};
    if (int r = printer_of_arguments(argc, argv, printer); r != 0)
        return r;

    // The manager picks the transport by scheme, as every other caller of
    // the library gets it.
    DeviceManager manager;
    DeviceIO* io = manager.getDevice(&printer);
    if (!io) {
        std::fprintf(stderr, "zeltrak-probe: device-id: no transport serves %s\n", printer.deviceUri);
        return -1;
    }
    char id[kDeviceIdSize] = {};
    const int r = io->getDeviceId(&printer, id, sizeof id);
    if (r != 0) {
        const char* address = io->getDeviceAddress();
        if (io->type() == DeviceIO::TYPE_USB)
            std::fprintf(stderr, "zeltrak-probe: device-id: no device ID from %s by USB\n", printer.deviceUri);
        else if (*address)
            std::fprintf(stderr, "zeltrak-probe: device-id: no device ID from %s by SNMP at %s\n",
                         printer.deviceUri, address);
        else
            std::fprintf(stderr, "zeltrak-probe: device-id: the host of %s does not resolve\n", printer.deviceUri);
        return r;
    }
    print_one_line(id);
    return 0;
}

}  // namespace probe
