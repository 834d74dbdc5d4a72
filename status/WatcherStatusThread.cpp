// The watcher's device poller.
#include "status/WatcherStatusThread.h"

#include "common/Log.h"
#include "device/DeviceIO.h"
#include "status/StatusMonitor.h"
#include "status/StatusPeriods.h"
#include "status/StatusWatcher.h"

#include <cstring>

WatcherStatusThread::WatcherStatusThread(const QString& printer, StatusWatcher* watcher)
    : QThread(watcher), m_printer(printer)
{
}

WatcherStatusThread::~WatcherStatusThread()
{
    // Joined even when the loop has already ended: what it did last is then
    // ordered before what the caller does next.
    m_abort.set();
    wait();
    m_abort.clear();
    delete m_transport;
}

void WatcherStatusThread::set_transport(DeviceIO* transport)
{
    if (transport == m_transport)
        return;
    delete m_transport;
    m_transport = transport;
}

void WatcherStatusThread::work(PrinterInfo_struct* info)
{
    if (!info)
        return;
    info->printer.status = StatusMonitor::getDeviceStatus(m_transport, info);
    if (auto* watcher = qobject_cast<StatusWatcher*>(parent()))
        watcher->set_current_printer_info(info);
}

void WatcherStatusThread::run()
{
    auto* watcher = qobject_cast<StatusWatcher*>(parent());
    const unsigned period = zeltrak::status::poll_period_ms();
    if (m_delayedStart)
        m_abort.sleep_ms(period);
    for (;;) {
        if (m_abort.isSet()) {
            m_abort.clear();
            return;
        }
        if (watcher) {
            if (watcher->is_current_printer(m_printer)) {
                PrinterInfo_struct info;
                std::memset(&info, 0, sizeof info);
                if (watcher->get_printer_from_current_list(m_printer, info.printer) >= 0)
                    work(&info);
            } else {
                pklog("current printer has changed to %s ,not %s", watcher->current_printer().toUtf8().constData(),
                      m_printer.toUtf8().constData());
            }
        }
        m_abort.sleep_ms(period);
    }
}
