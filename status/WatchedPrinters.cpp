// The shared state of the status watchers and readers.
#include "status/WatchedPrinters.h"

#include "status/PrinterListCompare.h"

#include <cstring>

// Filling every byte with 0xFF makes each integer of the status part read as -1, while the printer
// part starts zeroed.
WatchedPrinters::WatchedPrinters()
{
    std::memset(&m_info.printer, 0, sizeof m_info.printer);
    std::memset(&m_info.status, 0xFF, sizeof m_info.status);
}

bool WatchedPrinters::replace_list(const QList<Printer_struct>& fresh)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A compare result of 0 is taken as "no difference", so the stored list is left untouched and
    // callers learn nothing changed.
    if (zeltrak::status::printerlist_compare(m_list, fresh) == 0)
        return false;
    m_list = fresh;
    return true;
}

int WatchedPrinters::copy_list(QList<Printer_struct>& out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    out = m_list;
    return 0;
}

int WatchedPrinters::find(const QString& name, Printer_struct& out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Clearing first means a miss leaves out zeroed rather than holding whatever the caller passed
    // in.
    std::memset(&out, 0, sizeof out);
    // The first entry whose fixed-size name decodes from UTF-8 to name wins; any later duplicates
    // are never returned.
    for (qsizetype i = 0; i < m_list.size(); ++i) {
        if (QString::fromUtf8(m_list[i].name) == name) {
            out = m_list[i];
            return static_cast<int>(i);
        }
    }
    return -1;
}

WatchedPrinters::Choice WatchedPrinters::choose(const QString& name, PrinterPart part, Printer_struct* chosen)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // This check comes before the list search, so choosing the current name again changes nothing,
    // even if that printer has since left the list.
    if (name == m_current)
        return Choice::Same;
    for (const Printer_struct& p : m_list) {
        if (QString::fromUtf8(p.name) != name)
            continue;
        // The current name changes only on a match; NotInList leaves both the current printer and
        // the info as they were.
        m_current = name;
        if (part == PrinterPart::FromList)
            m_info.printer = p;
        else
            std::memset(&m_info.printer, 0, sizeof m_info.printer);
        if (chosen)
            *chosen = p;
        return Choice::Chosen;
    }
    return Choice::NotInList;
}

bool WatchedPrinters::is_current(const QString& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return name == m_current;
}

QString WatchedPrinters::current()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_current;
}

int WatchedPrinters::copy_info(PrinterInfo_struct& out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    out = m_info;
    return 0;
}

bool WatchedPrinters::take_info(const PrinterInfo_struct& info)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Info from a poll of a printer that is no longer current is dropped, so a late result cannot
    // overwrite the newly chosen printer's info.
    if (QString::fromUtf8(info.printer.name) != m_current)
        return false;
    m_info = info;
    return true;
}
