// The store-fed printer list reader.
#include "status/StatusReader.h"

#include "status/PrinterListCompare.h"
#include "status/StatusMonitor.h"
#include "status/StatusPeriods.h"


namespace {

// Listing callback: user is the QList being filled, and each printer is copied in. Returning 1
// keeps the listing going, because 0 would end it.
int append_printer(void* user, Printer_struct* printer)
{
    static_cast<QList<Printer_struct>*>(user)->append(*printer);
    return 1;
}

}  // namespace

StatusReader::StatusReader(QObject* parent) : QThread(parent) {}

StatusReader::~StatusReader()
{
    stop();
}

void StatusReader::stop()
{
    // Joined even when the loop has already ended: what it did last is then
    // ordered before what the caller does next.
    m_abort.set();
    wait();
    // Cleared again so that a later start() does not find the old request and end at once.
    m_abort.clear();
}

void StatusReader::get_printer_list()
{
    QList<Printer_struct> fresh;
    // The variant is named outright because the tool variant reads nothing from the store. The
    // list is filled locally and handed to m_state in one replace_list call.
    StatusMonitor::getPrintersFromFile(&append_printer, &fresh, zeltrak::Variant::Library);
    m_state.replace_list(fresh);
}

int StatusReader::get_printer_list(QList<Printer_struct>& out)
{
    return m_state.copy_list(out);
}

int StatusReader::get_printer_from_current_list(const QString& name, Printer_struct& out)
{
    return m_state.find(name, out);
}

int StatusReader::printer_compare(const Printer_struct& a, const Printer_struct& b)
{
    return zeltrak::status::printer_compare(a, b);
}

int StatusReader::printerlist_compare(const QList<Printer_struct>& a, const QList<Printer_struct>& b)
{
    return zeltrak::status::printerlist_compare(a, b);
}

void StatusReader::run()
{
    while (!m_abort.isSet()) {
        // Ticks 0, 6, ..., 60 refresh the list. After 60 the counter wraps to 0, which refreshes
        // again one tick later.
        if (m_tick % zeltrak::status::kTicksPerRefresh == 0)
            get_printer_list();
        watcher_job();
        m_tick = m_tick >= zeltrak::status::kLastTick ? 0 : m_tick + 1;
        m_abort.sleep_ms(zeltrak::status::tick_ms());
    }
    m_abort.clear();
}

void StatusReader::watcher_job() {}
