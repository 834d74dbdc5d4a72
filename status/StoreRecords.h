// How the printer, status and info records map onto keys of the status store.
#pragma once

#include "status/PrinterStatus.h"

#include <QSettings>
#include <QString>

namespace zeltrak::store {

// Each function works inside the group it is given and leaves the settings
// at the group they were in.
void writePrinter(QSettings& s, const QString& group, const Printer_struct& printer);
// Missing keys give empty text, false and 0; texts are cut to 255 bytes.
Printer_struct readPrinter(QSettings& s, const QString& group);

// The 22 stored fields of the raw status, in their key order.
void writeRawStatus(QSettings& s, const QString& group, const PRINTER_STATUS& status);
// Fills the stored fields (0 for missing keys); the reserved bytes are not
// touched.
void readRawStatus(QSettings& s, const QString& group, PRINTER_STATUS& status);

// The 13 integers of the info's status subgroup (all but ErrorCodeGroup).
void writeInfoStatus(QSettings& s, const QString& group, const PrinterStatus_struct& status);
PrinterStatus_struct readInfoStatus(QSettings& s, const QString& group);

// "prefix" + name as a group; a null name counts as empty.
QString group(const char* prefix, const char* name, const char* subgroup = nullptr);

}  // namespace zeltrak::store
