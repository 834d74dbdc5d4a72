// The device URI and model of a CUPS queue, as the library's CUPS queries give them.
#include "QueuePrinter.h"

#include "ProbeResult.h"

#include "common/FixedText.h"
#include "device/CupsQueues.h"

#include <cups/cups.h>

#include <cstring>
#include <string>

namespace probe {

int printer_of_queue(const char* queue, Printer_struct& printer)
{
    zeltrak::copy_text(printer.name, queue);
    cups_get_device_uri(queue, printer.deviceUri);
    if (!printer.deviceUri[0]) {
        // The library answers "no such queue" for an unreachable server too;
        // CUPS still knows which it was.
        if (cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE) {
            set_failure_context(cupsLastErrorString());
            return kCupsUnavailable;
        }
        set_failure_context(std::string("no queue \"") + queue + "\" with a device URI");
        return kUnknownQueue;
    }
    get_device_model(queue, printer.makeAndModel);
    return 0;
}

int printer_of_arguments(int argc, char** argv, Printer_struct& printer)
{
    if (argc == 3 && std::strcmp(argv[1], "--uri") == 0) {
        if (std::strlen(argv[2]) >= sizeof printer.deviceUri) {
            set_failure_context("the URI is longer than " + std::to_string(sizeof printer.deviceUri - 1) + " bytes");
            return kUsageError;
        }
        zeltrak::copy_text(printer.deviceUri, argv[2]);
        return 0;
    }
    if (argc == 2 && argv[1][0] != '-')
        return printer_of_queue(argv[1], printer);
    return kUsageError;
}

}  // namespace probe
