// zeltrak-probe status: a printer's status, read from its device ID as the status threads read it, field by field.
#include "DeviceIdRead.h"
#include "ProbeResult.h"
#include "QueuePrinter.h"
#include "StatusFields.h"
#include "Subcommand.h"

#include "status/StatusConversion.h"
#include "status/StatusDecoder.h"

#include <cstdio>
#include <string>

namespace probe {

namespace {

// The buffer the library's status read hands the transport, so the probe
// sees exactly the ID text the status threads decode.
constexpr int kStatusIdSize = 1024;

}  // namespace

int status_main(int argc, char** argv)
{
    Printer_struct printer {};
    if (int r = printer_of_arguments(argc, argv, printer); r != 0)
        return r;

    // The ID is read here rather than through getStatusFromDevice, whose -1
    // would not tell a silent device from an ID without a status field.
    char id[kStatusIdSize + 1] = {};
    if (const int r = read_device_id(printer, id, kStatusIdSize); r != 0)
        return r;
    // A short or malformed status value leaves the rest of the record as it
    // was: zeros, as the library's own reads start.
    PRINTER_STATUS raw {};
    if (DecodeStatusFromDeviceID(id, &raw) != 0) {
        set_failure_context(std::string("no \"STS:\" in the device ID from ") + printer.deviceUri);
        return kNoStatusField;
    }
    PrinterStatus_struct status {};
    parsePrinterStatus(&raw, &status);

    std::printf("# PRINTER_STATUS\n");
    print_raw_status(stdout, raw);
    std::printf("# PrinterStatus_struct\n");
    print_status(stdout, status);
    return 0;
}

}  // namespace probe
