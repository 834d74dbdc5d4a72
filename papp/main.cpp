// zeltrak-printer-app: the printers as IPP Everywhere printers, with PAPPL's
// standard sub-commands (server, add, devices, drivers, printers, submit...).
#include "AppSystem.h"
#include "ModelDriver.h"

#include <pappl/pappl.h>

#ifndef ZELTRAK_VERSION
#define ZELTRAK_VERSION "1.0"
#endif

int main(int argc, char* argv[])
{
    int count = 0;
    pappl_pr_driver_t* list = zeltrak::papp::drivers(count);
    // PAPPL 1.3 looks the footer up in its localizations even when there is
    // none, and a web page then takes the server down: the pages get one.
    return papplMainloop(argc, argv, ZELTRAK_VERSION, "zeltrak-printer-app " ZELTRAK_VERSION, count, list,
                         zeltrak::papp::autoAddCallback, zeltrak::papp::driverCallback, /*subcmd_name=*/nullptr,
                         /*subcmd_cb=*/nullptr, zeltrak::papp::createSystem, /*usage_cb=*/nullptr, nullptr);
}

#ifdef __SANITIZE_ADDRESS__
// PAPPL and libcups keep allocations of their own until the process ends
// (the system object of a sub-command, DNS-SD and TLS state); a sanitizer
// build must not fail every sub-command on them. Neither has frame
// pointers, so matching their frames needs the slow unwinder.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libpappl.so\nleak:libcups.so\nleak:libavahi\nleak:libgnutls\n";
}
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}
#endif
