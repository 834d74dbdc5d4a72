// A printer by its device URI.
#include "AddressedWorker.h"

#include <cstring>

bool AddressedWorker::find_printer(const QString&, Printer_struct& printer)
{
    // Zeroing first keeps a terminating zero after each strncpy of size minus one; the name
    // argument is ignored.
    std::memset(&printer, 0, sizeof printer);
    std::strncpy(printer.name, m_uri.constData(), sizeof printer.name - 1);
    std::strncpy(printer.deviceUri, m_uri.constData(), sizeof printer.deviceUri - 1);
    return true;
}
