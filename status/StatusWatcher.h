// StatusWatcher: the supported printers and the current printer's status inside one process, with change signals.
#pragma once

#include "common/Export.h"
#include "common/Variant.h"
#include "device/Printer_struct.h"
#include "status/LoopAbort.h"
#include "status/PrinterStatus.h"
#include "status/WatchedPrinters.h"

#include <QList>
#include <QString>
#include <QThread>

#include <atomic>
#include <mutex>

class WatcherStatusThread;

// A tick every second: every sixth tick refreshes the printer list (from
// CUPS, or from the status store when use_status_thread is false) and emits
// update_printerlist() when it changed; with use_status_thread false it also
// reads the current printer's stored status each tick. The status of the
// current printer otherwise comes from an attached worker that asks the
// device, or from device IDs a print job reports (set_device_id).
// update_current_printer_status() follows every status delivered for the
// current printer. Signals come from the watcher's and the worker's threads;
// receivers in another thread get them queued.
//
// The tool variant keeps only the list: the loop does nothing, choosing a
// printer and device IDs are ignored, get_printer_list() replaces the list
// without a signal, and the constructor does not refresh.
class ZELTRAK_EXPORT StatusWatcher : public QThread {
    Q_OBJECT
public:
    StatusWatcher(QObject* parent, zeltrak::Variant variant);
    // Stops the worker and then this loop, and joins both.
    ~StatusWatcher() override;

    // Refreshes the list; emits update_printerlist() when it changed.
    void get_printer_list();
    // Fills the fresh list from CUPS (supported printers), without comparing.
    int getPrinters();
    // Fills the fresh list from the status store; does nothing and returns
    // 1 while a worker is attached.
    int get_printerlist_from_file();
    // A copy of the current list; 0.
    int get_printer_list(QList<Printer_struct>& out);
    // The first printer of the current list named name, copied into out
    // (cleared first); its index, or -1.
    int get_printer_from_current_list(const QString& name, Printer_struct& out);
    // A copy of the current printer's info; 0.
    int get_currentprinter_info(PrinterInfo_struct& out);
    // Takes the info when it is about the current printer and emits
    // update_current_printer_status(); ignores it otherwise.
    void set_current_printer_info(PrinterInfo_struct* info);
    // Whether name is the current printer.
    bool is_current_printer(const QString& name);
    QString current_printer();

    // Attaches the worker that polls the device (the watcher owns and
    // deletes it; a previous worker is deleted). The owner starts it.
    void set_worker(WatcherStatusThread* worker);
    WatcherStatusThread* worker() const { return m_worker.load(); }

    zeltrak::Variant variant() const { return m_variant; }

    static int printer_compare(const Printer_struct& a, const Printer_struct& b);
    static int printerlist_compare(const QList<Printer_struct>& a, const QList<Printer_struct>& b);

signals:
    void update_current_printer_status();
    void update_printerlist();

public slots:
    // Chooses a printer of the current list; an unknown name is logged
    // ("not valid printer") and changes nothing. The status part of the
    // info stays until the next status of the new printer arrives.
    void set_current_printer(QString printer);
    // Status read by a print job from the device it prints on: taken (with
    // connection status "printing") when printer is the current printer and
    // the device ID carries a status field.
    void set_device_id(QString printer, QString device_id);

protected:
    void run() override;
    // Called every tick; for subclasses.
    virtual void watcher_job();
    // Stops and joins the loop; a subclass whose watcher_job uses its own
    // members calls it first thing in its destructor.
    void stop();

private:
    // Reads the current printer's stored status into a copy of the current
    // info and delivers it.
    void read_current_status_from_store();

    zeltrak::Variant m_variant;
    LoopAbort m_abort;
    int m_tick = 0;  // loop thread only
    std::atomic<WatcherStatusThread*> m_worker{nullptr};  // attached by the owner, read by the loop

    std::mutex m_freshMutex;  // the fresh list may be filled from the loop and from callers
    QList<Printer_struct> m_freshList;
    WatchedPrinters m_state;
};
