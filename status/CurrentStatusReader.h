// CurrentStatusReader: the current printer's state as the status store holds it, with a change signal.
#pragma once

#include "common/Export.h"
#include "status/PrinterStatus.h"
#include "status/StatusManager.h"
#include "status/StatusReader.h"

#include <QString>

// Every second reads the current printer's info from the store (a stored
// connection status 106 reads as a reachable printer in state 106) and
// emits update_current_printer_status(). update_printerlist() is declared
// for receivers written against the watcher but never emitted.
class ZELTRAK_EXPORT CurrentStatusReader : public StatusReader {
    Q_OBJECT
public:
    explicit CurrentStatusReader(QObject* parent = nullptr);
    ~CurrentStatusReader() override;

    // Takes the info when it is about the current printer and emits
    // update_current_printer_status(); ignores it otherwise.
    void set_current_printer_info(PrinterInfo_struct* info);
    // A copy of the current printer's info; 0.
    int get_currentprinter_info(PrinterInfo_struct& out);

signals:
    void update_current_printer_status();
    void update_printerlist();

public slots:
    // Chooses a printer of the current list and delivers its stored info at
    // once; an unknown name is logged ("not valid printer") and changes
    // nothing.
    void set_current_printer(QString printer);

protected:
    void watcher_job() override;
    // Called with each tick's copy of the info before the store is read;
    // for subclasses.
    virtual void get_printer_info_else(PrinterInfo_struct* info);

private:
    StatusManager m_store;
};
