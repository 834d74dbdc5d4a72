// The status producer: device polls of the current printer into the status store.
#include "status/StatusThread.h"

#include "common/Log.h"
#include "common/SafeText.h"
#include "device/DeviceManager.h"
#include "device/UIConfig.h"
#include "status/CupsManager.h"
#include "status/DeviceStatus.h"
#include "status/StatusConversion.h"
#include "status/StatusPeriods.h"

#include <cstring>

namespace {

// The status producer exists only in the library.
constexpr zeltrak::Variant kLibrary = zeltrak::Variant::Library;

struct CycleList {
    QList<Printer_struct>* printers;
    QStringList* names;
    LoopAbort* abort;
};

int collect_supported(void* user, Printer_struct* printer)
{
    auto* list = static_cast<CycleList*>(user);
    if (list->abort->isSet())
        return 0;
    if (UIConfig::isDeviceSupported(printer, kLibrary)) {
        list->printers->append(*printer);
        list->names->append(QString::fromUtf8(printer->name));
    }
    return 1;
}

}  // namespace

StatusThread::StatusThread(QObject* parent) : QThread(parent), m_devices(new DeviceManager(kLibrary))
{
    std::memset(&m_status, 0xFF, sizeof m_status);
}

StatusThread::~StatusThread()
{
    // An owner that forgot set_abort() must not leave a running thread behind
    // a destroyed object.
    // Joined even when the loop has already ended: what it did last is then
    // ordered before what the caller does next.
    m_abort.set();
    wait();
    m_abort.clear();
    delete m_devices;
}

void StatusThread::set_abort()
{
    m_abort.set();
}

void StatusThread::set_current_printer(QString printer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_currentPrinter = printer;
    std::memset(&m_status, 0xFF, sizeof m_status);
    m_waiting = true;
}

bool StatusThread::is_locked_get_status()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_waiting;
}

void StatusThread::run()
{
    while (!m_abort.isSet()) {
        m_printers.clear();
        m_names.clear();
        CycleList list{&m_printers, &m_names, &m_abort};
        CupsManager::getPrinters(&collect_supported, &list);
        poll_current_printer();
        m_abort.sleep_ms(zeltrak::status::poll_period_ms());
    }
    m_abort.clear();
}

void StatusThread::poll_current_printer()
{
    for (const Printer_struct& printer : m_printers) {
        if (m_abort.isSet())
            return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_currentPrinter.isEmpty())
                return;
            if (m_currentPrinter != QString::fromUtf8(printer.name))
                continue;
        }
        poll(printer);
    }
}

void StatusThread::poll(const Printer_struct& printer)
{
    Printer_struct target = printer;
    // Bytes the device's status field leaves out read as unknown.
    PRINTER_STATUS fresh;
    std::memset(&fresh, 0xFF, sizeof fresh);
    int result = getStatusFromDevice(m_devices, &target, &fresh);
    if (m_abort.isSet())
        return;

    std::lock_guard<std::mutex> lock(m_mutex);
    // Chosen another printer while this one was asked: its answer belongs to
    // nobody's current status.
    if (m_currentPrinter != QString::fromUtf8(printer.name))
        return;
    if (result != 0) {
        pklog("get status from device %s:fail!result:0x%02x", zeltrak::safe_text(printer.name, 256).c_str(),
              static_cast<unsigned>(result));
        m_status.PrinterStatus = static_cast<uint8_t>(result & 0xFF);
    } else {
        m_status = fresh;
    }
    // Readers of the info group see the printer with its connection status:
    // a failed read keeps the stored state (the store leaves the status part
    // of an unreachable printer alone) and a device in use reads as such.
    // Both groups go in one write, so a reader never sees one poll's status
    // beside the previous poll's info.
    PrinterInfo_struct info;
    info.printer = printer;
    info.printer.status = result;
    info.printer.isConnected = result == 0;
    zeltrak::parsePrinterStatus(&m_status, &info.status, kLibrary);
    m_store.saveStatusAndInfoToFile(printer.name, &m_status, &info);
    m_waiting = false;
}
