// Comparing printer records and printer lists, as the watchers and readers decide whether their list changed.
#pragma once

#include "device/Printer_struct.h"

#include <QList>

namespace zeltrak::status {

// 0 when all seven fields are equal (texts compared exactly), else -1.
int printer_compare(const Printer_struct& a, const Printer_struct& b);
// 0 when both lists have the same length and equal printers at every
// position, else -1.
int printerlist_compare(const QList<Printer_struct>& a, const QList<Printer_struct>& b);

}  // namespace zeltrak::status
