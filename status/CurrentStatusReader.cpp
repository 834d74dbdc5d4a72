// The store-fed reader of the current printer's state.
#include "status/CurrentStatusReader.h"

#include "common/Log.h"
#include "common/SafeText.h"

CurrentStatusReader::CurrentStatusReader(QObject* parent) : StatusReader(parent) {}

CurrentStatusReader::~CurrentStatusReader()
{
    // watcher_job reads this object's members: the loop ends before they go.
    stop();
}

void CurrentStatusReader::set_current_printer_info(PrinterInfo_struct* info)
{
    // A null info is dropped before m_state is touched, and the signal goes out only when
    // take_info returns true.
    if (info && m_state.take_info(*info))
        emit update_current_printer_status();
}

int CurrentStatusReader::get_currentprinter_info(PrinterInfo_struct& out)
{
    return m_state.copy_info(out);
}

void CurrentStatusReader::set_current_printer(QString printer)
{
    Printer_struct chosen;
    // choose reports Same when printer is already current, so selecting it again neither logs nor
    // rereads the store.
    switch (m_state.choose(printer, WatchedPrinters::PrinterPart::FromList, &chosen)) {
    case WatchedPrinters::Choice::Same:
        return;
    case WatchedPrinters::Choice::NotInList:
        pklog("not valid printer");
        return;
    case WatchedPrinters::Choice::Chosen:
        break;
    }
    pklog("set current printer:%s ", zeltrak::safe_text(chosen.name, 256).c_str());
    PrinterInfo_struct info;
    // When the store has no info group for chosen.name, getPrinterInfoFromFile leaves info as
    // copy_info filled it, and that copy is what gets delivered.
    m_state.copy_info(info);
    m_store.getPrinterInfoFromFile(chosen.name, &info);
    set_current_printer_info(&info);
}

void CurrentStatusReader::watcher_job()
{
    PrinterInfo_struct info;
    get_currentprinter_info(info);
    // With no current printer name there is nothing to look up, so the tick skips the store and
    // emits nothing.
    if (!info.printer.name[0])
        return;
    // The store read that follows overwrites the whole record whenever the store holds the
    // printer's info, so a subclass's changes survive only when it does not.
    get_printer_info_else(&info);
    m_store.getPrinterInfoFromFile(info.printer.name, &info);
    set_current_printer_info(&info);
}

void CurrentStatusReader::get_printer_info_else(PrinterInfo_struct*) {}
