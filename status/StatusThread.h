// StatusThread: polls the current printer's device and keeps its status in the status store for other processes.
#pragma once

#include "common/Export.h"
#include "device/Printer_struct.h"
#include "status/LoopAbort.h"
#include "status/PrinterStatus.h"
#include "status/StatusManager.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QThread>

#include <mutex>

class DeviceManager;

// Every 6 s: lists the supported CUPS queues and, when the current printer
// is among them, reads its status from the device (through the thread's own
// DeviceManager, so a device in use elsewhere answers 106 at once instead of
// blocking) and saves it under the printer's name, as the raw status and as
// the printer's info with the read's result as connection status. A failed
// read keeps the last good bytes and stores the failure code's low byte as
// PrinterStatus.
// Only the current printer is ever polled; with none chosen no device is.
//
// The owner starts it, stops it with set_abort() and deletes it; the
// destructor also stops a running loop itself and joins the thread.
class ZELTRAK_EXPORT StatusThread : public QThread {
    Q_OBJECT
public:
    explicit StatusThread(QObject* parent = nullptr);
    ~StatusThread() override;

    // Asks the loop to end; it clears the request when it has.
    void set_abort();

public slots:
    // Chooses the printer to poll: its status reads unknown (every byte
    // 0xFF) and is_locked_get_status() is true until the first poll of it.
    void set_current_printer(QString printer);
    // Whether the status of the printer chosen last is still outstanding.
    bool is_locked_get_status();

protected:
    void run() override;

private:
    // One poll of the current printer when it is in this cycle's list.
    void poll_current_printer();
    void poll(const Printer_struct& printer);

    QList<Printer_struct> m_printers;  // this cycle's supported queues (loop thread only)
    QStringList m_names;
    LoopAbort m_abort;
    DeviceManager* m_devices;  // used by the loop only
    StatusManager m_store;

    std::mutex m_mutex;  // guards the three below; never held during a device query
    QString m_currentPrinter;
    bool m_waiting = false;
    PRINTER_STATUS m_status;
};
