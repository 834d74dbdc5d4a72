// Printer and printer-list comparison.
#include "status/PrinterListCompare.h"

namespace zeltrak::status {

int printer_compare(const Printer_struct& a, const Printer_struct& b)
{
    // There is no ordering: -1 means only that the records differ.
    return a == b ? 0 : -1;
}

int printerlist_compare(const QList<Printer_struct>& a, const QList<Printer_struct>& b)
{
    if (a.size() != b.size())
        return -1;
    // Order matters: the same printers in another order count as a changed list.
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (printer_compare(a[i], b[i]) != 0)
            return -1;
    }
    return 0;
}

}  // namespace zeltrak::status
