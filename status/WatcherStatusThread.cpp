// The watcher's device poller.
#include "status/WatcherStatusThread.h"
#include "common/SafeText.h"

#include "common/Log.h"
#include "device/DeviceIO.h"
#include "status/StatusConversion.h"
#include "status/StatusMonitor.h"
#include "status/StatusPeriods.h"
#include "status/StatusWatcher.h"

#include <cstring>

// Passing watcher to QThread makes it the parent object, which run and work recover with
// qobject_cast.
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
    // The transport is deleted only after the join, so the loop can no longer be using it.
    delete m_transport;
}

void WatcherStatusThread::set_transport(DeviceIO* transport)
{
    // Without this check, passing the held pointer again would delete it and then keep the
    // dangling pointer.
    if (transport == m_transport)
        return;
    delete m_transport;
    m_transport = transport;
}

void WatcherStatusThread::work(PrinterInfo_struct* info)
{
    if (!info)
        return;
    auto* watcher = qobject_cast<StatusWatcher*>(parent());
    // Without a StatusWatcher parent the Library variant is used and the result is not handed to
    // anyone.
    const zeltrak::Variant variant = watcher ? watcher->variant() : zeltrak::Variant::Library;
    if (m_transport) {
        // The connection status becomes whatever getDeviceStatus returns for this transport.
        info->printer.status = StatusMonitor::getDeviceStatus(m_transport, info, variant);
    } else {
        // Nobody attached a transport: the printer cannot be asked, which
        // reads as a failed query.
        PRINTER_STATUS unknown;
        std::memset(&unknown, 0xFF, sizeof unknown);
        zeltrak::parsePrinterStatus(&unknown, &info->status, variant);
        info->printer.status = -1;
    }
    if (watcher)
        watcher->set_current_printer_info(info);
}

void WatcherStatusThread::run()
{
    auto* watcher = qobject_cast<StatusWatcher*>(parent());
    // The period is read once per run, so later changes to it take effect only on the next start.
    const unsigned period = zeltrak::status::poll_period_ms();
    if (m_delayedStart)
        m_abort.sleep_ms(period);
    for (;;) {
        // The abort flag is checked once per cycle, after each sleep, and cleared on the way out
        // so the thread can be started again.
        if (m_abort.isSet()) {
            m_abort.clear();
            return;
        }
        if (watcher) {
            if (watcher->is_current_printer(m_printer)) {
                PrinterInfo_struct info;
                // The info is zeroed so that any field the list lookup does not fill starts at
                // zero.
                std::memset(&info, 0, sizeof info);
                // A negative result means the printer has gone from the list, and this round is
                // skipped without polling.
                if (watcher->get_printer_from_current_list(m_printer, info.printer) >= 0)
                    work(&info);
            } else {
                pklog("current printer has changed to %s ,not %s",
                      zeltrak::safe_text(watcher->current_printer().toUtf8().constData(), 256).c_str(),
                      zeltrak::safe_text(m_printer.toUtf8().constData(), 256).c_str());
            }
        }
        m_abort.sleep_ms(period);
    }
}
