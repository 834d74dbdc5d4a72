// The unfiltered CUPS queries.
#include "status/CupsManager.h"

int CupsManager::getPrinters(PrinterCallback callback, void* user)
{
    return cups_get_printers(callback, user);
}

int CupsManager::getJobs(JobCallback callback, void* user, const char* printer, const char* which,
                         const char* unused)
{
    // unused is forwarded to cups_get_job unchanged; a caller that leaves it out passes null
    // through the header's default.
    return cups_get_job(callback, user, printer, which, unused);
}

const char* CupsManager::getDefaultPrinter()
{
    return cups_get_default_printer();
}
