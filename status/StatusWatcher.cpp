// The in-process status watcher: printer list refreshes, the current printer and its status.
#include "status/StatusWatcher.h"

#include "common/Log.h"
#include "common/SafeText.h"
#include "device/UIConfig.h"
#include "status/PrinterListCompare.h"
#include "status/StatusConversion.h"
#include "status/StatusDecoder.h"
#include "status/StatusMonitor.h"
#include "status/StatusPeriods.h"
#include "status/UseStatusThread.h"
#include "status/WatcherStatusThread.h"

#include <cstring>

// The process-wide choice of the watchers' source (UseStatusThread.h).
bool use_status_thread = true;

namespace {

int append_printer(void* user, Printer_struct* printer)
{
    static_cast<QList<Printer_struct>*>(user)->append(*printer);
    return 1;
}

}  // namespace

StatusWatcher::StatusWatcher(QObject* parent, zeltrak::Variant variant) : QThread(parent), m_variant(variant)
{
    // A library watcher starts with a list; the tool refreshes when it wants.
    if (m_variant == zeltrak::Variant::Library)
        get_printer_list();
}

StatusWatcher::~StatusWatcher()
{
    delete m_worker.exchange(nullptr);
    stop();
}

void StatusWatcher::stop()
{
    // Joined even when the loop has already ended: what it did last is then
    // ordered before what the caller does next.
    m_abort.set();
    wait();
    m_abort.clear();
}

int StatusWatcher::getPrinters()
{
    QList<Printer_struct> fresh;
    int result = StatusMonitor::getPrinters(&append_printer, &fresh, m_variant);
    std::lock_guard<std::mutex> lock(m_freshMutex);
    m_freshList = fresh;
    return result;
}

int StatusWatcher::get_printerlist_from_file()
{
    if (m_worker.load())
        return 1;
    QList<Printer_struct> fresh;
    int result = StatusMonitor::getPrintersFromFile(&append_printer, &fresh, m_variant);
    std::lock_guard<std::mutex> lock(m_freshMutex);
    m_freshList = fresh;
    return result;
}

void StatusWatcher::get_printer_list()
{
    if (use_status_thread)
        getPrinters();
    else
        get_printerlist_from_file();
    QList<Printer_struct> fresh;
    {
        std::lock_guard<std::mutex> lock(m_freshMutex);
        fresh = m_freshList;
    }
    if (m_state.replace_list(fresh) && m_variant == zeltrak::Variant::Library)
        emit update_printerlist();
}

int StatusWatcher::get_printer_list(QList<Printer_struct>& out)
{
    return m_state.copy_list(out);
}

int StatusWatcher::get_printer_from_current_list(const QString& name, Printer_struct& out)
{
    return m_state.find(name, out);
}

int StatusWatcher::get_currentprinter_info(PrinterInfo_struct& out)
{
    return m_state.copy_info(out);
}

void StatusWatcher::set_current_printer_info(PrinterInfo_struct* info)
{
    if (info && m_state.take_info(*info))
        emit update_current_printer_status();
}

bool StatusWatcher::is_current_printer(const QString& name)
{
    return m_state.is_current(name);
}

QString StatusWatcher::current_printer()
{
    return m_state.current();
}

void StatusWatcher::set_worker(WatcherStatusThread* worker)
{
    delete m_worker.exchange(worker);
}

int StatusWatcher::printer_compare(const Printer_struct& a, const Printer_struct& b)
{
    return zeltrak::status::printer_compare(a, b);
}

int StatusWatcher::printerlist_compare(const QList<Printer_struct>& a, const QList<Printer_struct>& b)
{
    return zeltrak::status::printerlist_compare(a, b);
}

void StatusWatcher::set_current_printer(QString printer)
{
    if (m_variant == zeltrak::Variant::Tool)
        return;
    // The status part stays until the next status of the new printer.
    Printer_struct chosen;
    switch (m_state.choose(printer, WatchedPrinters::PrinterPart::Cleared, &chosen)) {
    case WatchedPrinters::Choice::Chosen:
        pklog("set current printer:%s ", zeltrak::safe_text(chosen.name, 256).c_str());
        break;
    case WatchedPrinters::Choice::NotInList:
        pklog("not valid printer");
        break;
    case WatchedPrinters::Choice::Same:
        break;
    }
}

void StatusWatcher::set_device_id(QString printer, QString device_id)
{
    if (m_variant == zeltrak::Variant::Tool)
        return;
    PrinterInfo_struct info;
    std::memset(&info.status, 0xFF, sizeof info.status);
    if (!is_current_printer(printer) || get_printer_from_current_list(printer, info.printer) < 0)
        return;
    // The device is busy printing the job that read this ID.
    info.printer.status = UIConfig::usb_error_printing;
    PRINTER_STATUS raw;
    std::memset(&raw, 0xFF, sizeof raw);
    QByteArray id = device_id.toUtf8();
    if (DecodeStatusFromDeviceID(id.constData(), &raw) != 0)
        return;
    zeltrak::parsePrinterStatus(&raw, &info.status, m_variant);
    set_current_printer_info(&info);
}

void StatusWatcher::run()
{
    // The tool's watcher has no loop; it only acknowledges, as every loop does.
    if (m_variant == zeltrak::Variant::Tool) {
        m_abort.clear();
        return;
    }
    while (!m_abort.isSet()) {
        if (m_tick % zeltrak::status::kTicksPerRefresh == 0)
            get_printer_list();
        if (!use_status_thread)
            read_current_status_from_store();
        watcher_job();
        m_tick = m_tick >= zeltrak::status::kLastTick ? 0 : m_tick + 1;
        m_abort.sleep_ms(zeltrak::status::tick_ms());
    }
    m_abort.clear();
}

void StatusWatcher::watcher_job() {}

void StatusWatcher::read_current_status_from_store()
{
    PrinterInfo_struct info;
    get_currentprinter_info(info);
    // No printer chosen: nothing to read, and nothing to tell anybody.
    if (current_printer().isEmpty())
        return;
    // The printer part was cleared when the printer was chosen; give the
    // status its printer again.
    if (!info.printer.name[0])
        get_printer_from_current_list(current_printer(), info.printer);
    PrinterStatus_struct stored = info.status;
    if (StatusMonitor::getPrinterStatus(info.printer.name, &stored, m_variant) == 0)
        info.status = stored;
    info.printer.status = 0;
    set_current_printer_info(&info);
}
