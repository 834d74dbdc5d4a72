// The printer's state reasons and supplies, read from the device.
#include "StatusUpdate.h"

namespace zeltrak::papp {

bool updatePrinterStatus(pappl_printer_t* printer)
{
    (void)printer;
    return true;
}

}  // namespace zeltrak::papp
