// The printer's state reasons and supplies, read from the device.
#pragma once

#include <pappl/pappl.h>

namespace zeltrak::papp {

// PAPPL's status callback: asks the device for its status and sets the
// printer's state reasons and supplies.
bool updatePrinterStatus(pappl_printer_t* printer);

}  // namespace zeltrak::papp
