// zeltrak-probe printers: the CUPS queues with URI, make and model and model support.
#include "ProbeResult.h"
#include "common/SafeText.h"
#include "Subcommand.h"

#include "device/CupsQueues.h"
#include "device/UIConfig.h"

#include <cups/cups.h>

#include <cstdio>
#include <vector>

namespace probe {

namespace {

int collect(void* user, Printer_struct* printer)
{
    static_cast<std::vector<Printer_struct>*>(user)->push_back(*printer);
    return 1;
}

}  // namespace

int printers_main(int argc, char**)
{
    if (argc != 1)
        return kUsageError;
    std::vector<Printer_struct> queues;
    cups_get_printers(collect, &queues);
    // The library reports an unreachable server as an empty list; the probe
    // tells the two apart.
    if (queues.empty() && cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE) {
        std::fprintf(stderr, "zeltrak-probe: printers: %s\n", zeltrak::safe_text(cupsLastErrorString()).c_str());
        return kCupsUnavailable;
    }
    std::printf("# queue\tdevice-uri\tmake-and-model\tsupported\tseries\tdefault\n");
    for (Printer_struct& p : queues) {
        std::printf("%s\t%s\t%s\t%s\t%d\t%s\n", p.name, p.deviceUri, p.makeAndModel,
                    UIConfig::isDeviceSupported(&p) ? "yes" : "no", UIConfig::getModelSerial(&p),
                    p.isDefault ? "yes" : "no");
    }
    return 0;
}

}  // namespace probe
