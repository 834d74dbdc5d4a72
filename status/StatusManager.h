// StatusManager: the only way into and out of the status store file shared by all processes.
#pragma once

#include "common/Export.h"
#include "common/FileLocker.h"
#include "device/CupsQueues.h"
#include "status/PrinterStatus.h"

#include <QList>

#include <mutex>

// Group prefixes of the store; a group is the prefix followed by a queue
// name (queue names contain no "/").
ZELTRAK_EXPORT extern const char* const printersKey;     // "printer/mdl/"
ZELTRAK_EXPORT extern const char* const statusKey;       // "printer/status/"
ZELTRAK_EXPORT extern const char* const printerinfoKey;  // "printer/info/"

// Every operation takes the store lock (waiting as long as it takes), does
// its work and releases the lock, so readers in other processes never see a
// half-written group. Any number of managers may exist in any number of
// processes and threads; one object may also be shared between threads.
// Texts are stored and read as UTF-8.
//
// Results: 0; the lock's result (non-zero) when the lock cannot be taken
// (only savePrintersToFile goes on without it); -1 when the store cannot be
// opened or written, and for reads of a group the store does not hold (the
// output record is then left as it was).
class ZELTRAK_EXPORT StatusManager {
public:
    StatusManager() = default;
    StatusManager(const StatusManager&) = delete;
    StatusManager& operator=(const StatusManager&) = delete;

    // The printer's group under printersKey: seven keys.
    int savePrinterToFile(Printer_struct* printer);
    // Replaces every stored printer by the list (an empty list clears them);
    // the status and info groups stay.
    int savePrintersToFile(const QList<Printer_struct>& printers);
    // Hands every stored printer, in name order, to callback(user, printer)
    // whatever the callback returns. The records are read first and
    // delivered after the lock is released, so a callback may use the store.
    int getPrintersFromFile(PrinterCallback callback, void* user);

    // The raw status under statusKey + name: 22 keys. The reserved bytes are
    // not stored; a read leaves them as the caller's record held them.
    int saveStatusToFile(const char* printerName, PRINTER_STATUS* status);
    int getStatusFromFile(const char* printerName, PRINTER_STATUS* status);

    // The info under printerinfoKey + name, in the subgroups "printer" and
    // "status". The status part is written only when the printer's
    // connection status is 0, so an unreachable printer keeps its last known
    // state. ErrorCodeGroup is not stored and reads back as 0.
    int savePrinterInfoToFile(const char* printerName, PrinterInfo_struct* info);
    // One info per element, each under its own printer's name.
    int savePrinterInfosToFile(const QList<PrinterInfo_struct>& infos);
    // One poll of a printer: its raw status and its info, written as the
    // two calls above write them, in one locked write of the store.
    int saveStatusAndInfoToFile(const char* printerName, PRINTER_STATUS* status, PrinterInfo_struct* info);
    // A stored connection status of UIConfig::usb_error_scanning (106: the
    // device is busy with another user) reads back as connection status 0,
    // isConnected true and PrinterStatus 106.
    int getPrinterInfoFromFile(const char* printerName, PrinterInfo_struct* info);

    // Removes every stored printer / every key of the store.
    int clearPrintersOfFile();
    int clearFile();

private:
    std::mutex m_mutex;  // one thread at a time on m_locker
    FileLocker m_locker{zeltrak::Variant::Library};  // the store exists only in the library
};
