// StatusReader: the printer list as the status store holds it, refreshed in a thread of its own.
#pragma once

#include "common/Export.h"
#include "device/Printer_struct.h"
#include "status/LoopAbort.h"
#include "status/WatchedPrinters.h"

#include <QList>
#include <QString>
#include <QThread>


// A consumer of the store a StatusThread keeps in another process: a tick
// every second, the list read again every sixth tick, never a device. The
// destructor stops and joins the loop.
class ZELTRAK_EXPORT StatusReader : public QThread {
    Q_OBJECT
public:
    explicit StatusReader(QObject* parent = nullptr);
    ~StatusReader() override;

    // Reads the supported printers of the store into the current list.
    void get_printer_list();
    // A copy of the current list; 0.
    int get_printer_list(QList<Printer_struct>& out);
    // The first printer of the current list named name, copied into out
    // (cleared first); its index, or -1.
    int get_printer_from_current_list(const QString& name, Printer_struct& out);

    static int printer_compare(const Printer_struct& a, const Printer_struct& b);
    static int printerlist_compare(const QList<Printer_struct>& a, const QList<Printer_struct>& b);

protected:
    void run() override;
    // Called every tick; for subclasses.
    virtual void watcher_job();
    // Stops and joins the loop; a subclass whose watcher_job uses its own
    // members calls it first thing in its destructor.
    void stop();

    // The list, and a subclass's current printer and its info.
    WatchedPrinters m_state;

private:
    LoopAbort m_abort;
    int m_tick = 0;  // loop thread only
};
