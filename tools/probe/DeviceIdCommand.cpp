// zeltrak-probe device-id: a printer's IEEE 1284 device ID through the transport its URI selects.
#include "ProbeResult.h"
#include "Subcommand.h"

#include "common/FixedText.h"
#include "device/CupsQueues.h"
#include "device/DeviceIO.h"
#include "device/DeviceManager.h"

#include <cups/cups.h>

#include <cstdio>
#include <cstring>

namespace probe {

namespace {

// Room for the longest device ID either transport hands over.
constexpr int kDeviceIdSize = 2049;

// Finds the queue's device URI (and its make and model, which the USB
// transport matches against the model table).
int printer_of_queue(const char* queue, Printer_struct& printer)
{
    zeltrak::copy_text(printer.name, queue);
    cups_get_device_uri(queue, printer.deviceUri);
    if (!printer.deviceUri[0]) {
        if (cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE) {
            std::fprintf(stderr, "zeltrak-probe: device-id: %s\n", cupsLastErrorString());
            return kCupsUnavailable;
        }
        std::fprintf(stderr, "zeltrak-probe: device-id: no queue \"%s\" with a device URI\n", queue);
        return kUnknownQueue;
    }
    get_device_model(queue, printer.makeAndModel);
    return 0;
}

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
    if (argc == 3 && std::strcmp(argv[1], "--uri") == 0) {
        if (std::strlen(argv[2]) >= sizeof printer.deviceUri) {
            std::fprintf(stderr, "zeltrak-probe: device-id: the URI is longer than %zu bytes\n",
                         sizeof printer.deviceUri - 1);
            return kUsageError;
        }
        zeltrak::copy_text(printer.deviceUri, argv[2]);
    } else if (argc == 2 && argv[1][0] != '-') {
        if (int r = printer_of_queue(argv[1], printer); r != 0)
            return r;
    } else {
        return kUsageError;
    }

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
