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
    return papplMainloop(argc, argv, ZELTRAK_VERSION, /*footer_html=*/nullptr, count, list,
                         zeltrak::papp::autoAddCallback, zeltrak::papp::driverCallback, /*subcmd_name=*/nullptr,
                         /*subcmd_cb=*/nullptr, zeltrak::papp::createSystem, /*usage_cb=*/nullptr, nullptr);
}
