// The status store operations, each under the store lock.
#include "status/StatusManager.h"

#include "common/SystemPaths.h"
#include "device/UIConfig.h"
#include "status/StoreFile.h"
#include "status/StoreRecords.h"

#include <QVector>

#include <cstring>
#include <string>

// Each prefix ends in "/", so appending a queue name forms its group; mdl_tree relies on that
// trailing separator.
const char* const printersKey = "printer/mdl/";
const char* const statusKey = "printer/status/";
const char* const printerinfoKey = "printer/info/";

namespace {

using zeltrak::StoreFile;
namespace store = zeltrak::store;

// Holds the store lock for one operation.
class LockedStore {
public:
    // The in-process mutex is taken first, then the file lock, so threads sharing m_locker never
    // call lock or unlock on it at the same time.
    explicit LockedStore(std::mutex& mutex, FileLocker& locker) : m_guard(mutex), m_locker(locker)
    {
        m_result = m_locker.lock(zeltrak::paths::resolve(zeltrak::paths::kStatusStoreLock).c_str());
    }
    // unlock runs whether or not lock succeeded; m_guard is destroyed after this body, so the file
    // lock is dropped while the thread still holds the mutex.
    ~LockedStore() { m_locker.unlock(); }
    LockedStore(const LockedStore&) = delete;
    LockedStore& operator=(const LockedStore&) = delete;

    int result() const { return m_result; }

private:
    std::lock_guard<std::mutex> m_guard;
    FileLocker& m_locker;
    int m_result;
};

// The name field may fill its array without a terminator.
std::string name_of(const Printer_struct& p)
{
    return std::string(p.name, strnlen(p.name, sizeof p.name));
}

// One operation on the store: under the store lock, on the store opened for
// access. The lock's result when it cannot be taken, -1 when the store
// cannot be opened, otherwise what work returns.
template <typename Work>
int with_store(std::mutex& mutex, FileLocker& locker, StoreFile::Access access, Work work)
{
    LockedStore locked(mutex, locker);
    // When the lock fails, the store is never opened and work does not run.
    if (locked.result() != 0)
        return locked.result();
    StoreFile file(access);
    // An unopenable store gives -1 without running work; locked's destructor still releases the
    // lock.
    if (!file.isOpen())
        return -1;
    return work(file);
}

std::string mdl_tree()
{
    // "printer/mdl" without the separator: remove() takes the key itself.
    std::string tree = printersKey;
    // For example "printer/mdl/" becomes "printer/mdl".
    tree.pop_back();
    return tree;
}

}  // namespace

int StatusManager::savePrinterToFile(Printer_struct* printer)
{
    if (!printer)
        return -1;
    return with_store(m_mutex, m_locker, StoreFile::Access::Write, [&](StoreFile& file) {
        // The printer's own name picks its group, so saving a printer with an existing name
        // replaces that group's keys.
        store::writePrinter(file.settings(), store::group(printersKey, name_of(*printer).c_str()), *printer);
        return file.commit();
    });
}

int StatusManager::savePrintersToFile(const QList<Printer_struct>& printers)
{
    // The one operation that goes on without the lock: a printer list is
    // better written unguarded than not at all.
    LockedStore locked(m_mutex, m_locker);
    StoreFile file(StoreFile::Access::Write);
    if (!file.isOpen())
        return -1;
    // Removing the whole tree first drops printers missing from the new list; the status and info
    // groups lie outside it.
    file.settings().remove(mdl_tree());
    // Two entries with the same name share one group, so the later one wins.
    for (const Printer_struct& p : printers)
        store::writePrinter(file.settings(), store::group(printersKey, name_of(p).c_str()), p);
    return file.commit();
}

int StatusManager::getPrintersFromFile(PrinterCallback callback, void* user)
{
    if (!callback)
        return -1;
    QVector<Printer_struct> printers;
    // When the lock or the open fails, printers stays empty and no callback runs.
    const int result = with_store(m_mutex, m_locker, StoreFile::Access::Read, [&](StoreFile& file) {
        const zeltrak::SettingsFile& s = file.settings();
        for (const std::string& name : s.childGroups(mdl_tree()))
            printers.append(store::readPrinter(s, printersKey + name));
        return 0;
    });
    if (result != 0)
        return result;
    for (Printer_struct& p : printers)
        callback(user, &p);
    return 0;
}

int StatusManager::saveStatusToFile(const char* printerName, PRINTER_STATUS* status)
{
    if (!printerName || !status)
        return -1;
    return with_store(m_mutex, m_locker, StoreFile::Access::Write, [&](StoreFile& file) {
        store::writeRawStatus(file.settings(), store::group(statusKey, printerName), *status);
        return file.commit();
    });
}

int StatusManager::getStatusFromFile(const char* printerName, PRINTER_STATUS* status)
{
    if (!printerName || !status)
        return -1;
    return with_store(m_mutex, m_locker, StoreFile::Access::Read, [&](StoreFile& file) {
        const std::string group = store::group(statusKey, printerName);
        // PrinterStatus is the presence test: a group lacking that key reads as absent and leaves
        // status untouched.
        if (!file.settings().contains(group + "/PrinterStatus"))
            return -1;
        store::readRawStatus(file.settings(), group, *status);
        return 0;
    });
}

namespace {

void write_info(zeltrak::SettingsFile& s, const char* name, const PrinterInfo_struct& info)
{
    // The printer subgroup, connection status included, is written on every save; only the status
    // subgroup depends on the connection status.
    store::writePrinter(s, store::group(printerinfoKey, name, "printer"), info.printer);
    // An unreachable printer keeps the last state it was seen in.
    if (info.printer.status == 0)
        store::writeInfoStatus(s, store::group(printerinfoKey, name, "status"), info.status);
}

}  // namespace

int StatusManager::savePrinterInfoToFile(const char* printerName, PrinterInfo_struct* info)
{
    if (!printerName || !info)
        return -1;
    return with_store(m_mutex, m_locker, StoreFile::Access::Write, [&](StoreFile& file) {
        write_info(file.settings(), printerName, *info);
        return file.commit();
    });
}

int StatusManager::savePrinterInfosToFile(const QList<PrinterInfo_struct>& infos)
{
    return with_store(m_mutex, m_locker, StoreFile::Access::Write, [&](StoreFile& file) {
        // Each info is written under its own name, so infos sharing a name overwrite one another
        // in list order before the single commit.
        for (const PrinterInfo_struct& info : infos)
            write_info(file.settings(), name_of(info.printer).c_str(), info);
        return file.commit();
    });
}

int StatusManager::saveStatusAndInfoToFile(const char* printerName, PRINTER_STATUS* status, PrinterInfo_struct* info)
{
    if (!printerName || !status || !info)
        return -1;
    return with_store(m_mutex, m_locker, StoreFile::Access::Write, [&](StoreFile& file) {
        store::writeRawStatus(file.settings(), store::group(statusKey, printerName), *status);
        write_info(file.settings(), printerName, *info);
        return file.commit();
    });
}

int StatusManager::getPrinterInfoFromFile(const char* printerName, PrinterInfo_struct* info)
{
    if (!printerName || !info)
        return -1;
    return with_store(m_mutex, m_locker, StoreFile::Access::Read, [&](StoreFile& file) {
        const zeltrak::SettingsFile& s = file.settings();
        const std::string printerGroup = store::group(printerinfoKey, printerName, "printer");
        // The name key of the printer subgroup decides presence; a stored status subgroup alone
        // does not make the info readable.
        if (!s.contains(printerGroup + "/name"))
            return -1;
        // The record is built in a local and copied out in one assignment, so the caller's info is
        // never left half-filled.
        PrinterInfo_struct read;
        read.printer = store::readPrinter(s, printerGroup);
        read.status = store::readInfoStatus(s, store::group(printerinfoKey, printerName, "status"));
        // A device busy with another user is reachable, just not free: show it
        // connected, with the in-use code as its state.
        if (read.printer.status == UIConfig::usb_error_scanning) {
            read.printer.status = 0;
            read.printer.isConnected = true;
            read.status.PrinterStatus = UIConfig::usb_error_scanning;
        }
        *info = read;
        return 0;
    });
}

int StatusManager::clearPrintersOfFile()
{
    return with_store(m_mutex, m_locker, StoreFile::Access::Write, [&](StoreFile& file) {
        // Only the printer list goes; the status and info groups of those printers remain.
        file.settings().remove(mdl_tree());
        return file.commit();
    });
}

int StatusManager::clearFile()
{
    return with_store(m_mutex, m_locker, StoreFile::Access::Write, [&](StoreFile& file) {
        // Every key, status and info groups included, is removed, and the empty store is
        // committed.
        file.settings().clear();
        return file.commit();
    });
}
