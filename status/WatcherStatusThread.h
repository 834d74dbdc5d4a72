// WatcherStatusThread: a StatusWatcher's worker that asks the current printer's device for its status.
#pragma once

#include "common/Export.h"
#include "status/LoopAbort.h"
#include "status/PrinterStatus.h"

#include <QString>
#include <QThread>

class DeviceIO;
class StatusWatcher;

// Every 6 s, while its printer is the watcher's current printer, reads the
// status through its transport and hands it to the watcher; otherwise logs
// that the current printer has changed and keeps going. Without a transport
// every poll reads the unknown state. The connection status of the info
// handed over is the transport's result (0 when the read worked).
//
// Its parent object is the watcher it serves; the watcher owns it (see
// StatusWatcher::set_worker). The destructor stops and joins the loop.
class ZELTRAK_EXPORT WatcherStatusThread : public QThread {
    Q_OBJECT
public:
    WatcherStatusThread(const QString& printer, StatusWatcher* watcher);
    ~WatcherStatusThread() override;

    // The transport to ask, owned from now on (a previous one is deleted).
    // Set before the thread starts.
    void set_transport(DeviceIO* transport);
    // Waits one poll period before the first poll. Set before the start.
    void set_delayed_start(bool delayed) { m_delayedStart = delayed; }
    const QString& printer() const { return m_printer; }

    // Reads the status of info's printer into info and hands it to the
    // watcher.
    void work(PrinterInfo_struct* info);

protected:
    void run() override;

private:
    LoopAbort m_abort;
    DeviceIO* m_transport = nullptr;
    QString m_printer;
    bool m_delayedStart = false;
};
