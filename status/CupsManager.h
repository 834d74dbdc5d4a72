// CupsManager: the CUPS queries of the status threads, without any filtering.
#pragma once

#include "common/Export.h"
#include "device/CupsJobs.h"
#include "device/CupsQueues.h"

// No state; the operations pass straight through to the CUPS queries.
class ZELTRAK_EXPORT CupsManager {
public:
    // Every destination, supported or not (see cups_get_printers).
    static int getPrinters(PrinterCallback callback, void* user);
    // The jobs of printer selected by which (see cups_get_job).
    static int getJobs(JobCallback callback, void* user, const char* printer, const char* which,
                       const char* unused = nullptr);
    // The default destination's name or null (see cups_get_default_printer).
    static const char* getDefaultPrinter();
};
