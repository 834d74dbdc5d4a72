// zeltrak-probe device-id: a printer's IEEE 1284 device ID through the transport its URI selects.
#include "DeviceIdRead.h"
#include "ProbeResult.h"
#include "QueuePrinter.h"
#include "Subcommand.h"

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

    char id[kDeviceIdSize] = {};
    if (const int r = read_device_id(printer, id, sizeof id); r != 0)
        return r;
    print_one_line(id);
    return 0;
}

}  // namespace probe
