// How the printer, status and info records map onto keys of the status store.
#pragma once

#include "common/SettingsFile.h"
#include "status/PrinterStatus.h"

#include <string>

namespace zeltrak::store {

// Each record has one table of its stored fields (key, how to write it, how
// to read it) that drives both directions. Keys go below the group given.
// Missing keys read as empty text, false and 0; texts are stored as UTF-8.

// The seven keys of a printer; texts read back cut to 255 bytes.
void writePrinter(SettingsFile& s, const std::string& group, const Printer_struct& printer);
Printer_struct readPrinter(const SettingsFile& s, const std::string& group);

// The 22 stored fields of the raw status. A read fills only them: the
// reserved bytes keep what the caller's record held.
void writeRawStatus(SettingsFile& s, const std::string& group, const PRINTER_STATUS& status);
void readRawStatus(const SettingsFile& s, const std::string& group, PRINTER_STATUS& status);

// The 13 integers of the info's status subgroup (all but ErrorCodeGroup).
void writeInfoStatus(SettingsFile& s, const std::string& group, const PrinterStatus_struct& status);
PrinterStatus_struct readInfoStatus(const SettingsFile& s, const std::string& group);

// "prefix" + name (+ "/" + subgroup) as a group; a null name counts as empty.
std::string group(const char* prefix, const char* name, const char* subgroup = nullptr);

// Copies at most max bytes of text into a record's field of fieldSize bytes
// (max < fieldSize allowed, max <= fieldSize required), never splitting a
// UTF-8 sequence, and zero-fills the rest.
void copy_utf8(char* field, size_t fieldSize, const std::string& text, size_t max);

}  // namespace zeltrak::store
