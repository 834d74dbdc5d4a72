// WatchedPrinters: the printer list, the current printer and its info that a watcher or reader keeps for its callers.
#pragma once

#include "common/Export.h"
#include "device/Printer_struct.h"
#include "status/PrinterStatus.h"

#include <QList>
#include <QString>

#include <mutex>

// Everything under one mutex, which is held only for the copy in or out, so
// no caller ever holds it while asking a device or emitting a signal.
class ZELTRAK_EXPORT WatchedPrinters {
public:
    // What becomes of the info's printer part when a printer is chosen.
    enum class PrinterPart { Cleared, FromList };
    enum class Choice { Same, Chosen, NotInList };

    // No printer chosen; the info's printer part cleared and every status
    // integer -1.
    WatchedPrinters();

    // Makes fresh the current list; whether it differed.
    bool replace_list(const QList<Printer_struct>& fresh);
    int copy_list(QList<Printer_struct>& out);
    // The first printer of the list named name, copied into out (cleared
    // first); its index, or -1.
    int find(const QString& name, Printer_struct& out);

    // Chooses name when the list has it (the info keeps its status part).
    Choice choose(const QString& name, PrinterPart part, Printer_struct* chosen = nullptr);
    bool is_current(const QString& name);
    QString current();

    int copy_info(PrinterInfo_struct& out);
    // Takes the info when it is about the current printer; whether it did.
    bool take_info(const PrinterInfo_struct& info);

private:
    std::mutex m_mutex;
    QList<Printer_struct> m_list;
    QString m_current;
    PrinterInfo_struct m_info;
};
