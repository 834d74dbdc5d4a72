// The command bridge: printer look-up, attempts, and delivery of each command's record.
#include "Worker.h"

#include "CmdType.h"
#include "CommandData.h"
#include "RecordTypes.h"

#include "device/DeviceManager.h"
#include "protocol/LShell.h"
#include "status/Watcher.h"

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Used only before the second and later tries, so three failing attempts wait 200 ms in all and a
// single attempt never waits.
constexpr int kAttemptPauseMs = 100;
// The command code lshell_cmd gets for every authorisation exchange; the sub-code chosen in
// run_authorize says which one.
constexpr int kAuthorizeCommand = 0x0700;
// The open failure the status watcher reports while a scan holds the USB device.
constexpr int kUsbHeldByScan = -101;
// Size of the zeroed answer buffer for searching or connecting; cmdFromUi returns only the status,
// not the buffer.
constexpr int kSearchBufferSize = 11;

// The caller's record: a copy when the variant holds the type, a conversion
// for the built-in types, else all zero.
template <class T>
T take(const QVariant& v)
{
    // An exact type match is copied out of constData; ids below 256 are Qt's core built-in types,
    // so a QVariant holding the int 5 becomes the byte 5 for the single-byte commands.
    const QMetaType type = QMetaType::fromType<T>();
    if (v.metaType() == type)
        return *static_cast<const T*>(v.constData());
    if (type.id() < 256 && v.canConvert(type))
        return v.value<T>();
    // Any other variant, a null one included, yields a value-initialised record, so the printer
    // gets all zeros.
    return T {};
}

}  // namespace

// Delegates with a real DeviceManager; the protected constructor lets tests supply their own
// transports.
Worker::Worker(QObject* parent) : Worker(std::make_unique<DeviceManager>(zeltrak::Variant::Tool), parent) {}

// m_shell is built from m_manager.get(), which works because the header declares m_manager before
// m_shell, so the manager is already set.
Worker::Worker(std::unique_ptr<DeviceIOManager> manager, QObject* parent)
    : QObject(parent),
      m_manager(std::move(manager)),
      m_shell(std::make_unique<LShell>(m_manager.get(), zeltrak::Variant::Tool)),
      m_watcher(new Watcher(nullptr, zeltrak::Variant::Tool))
{
    // run_authorize finds record types with QMetaType::fromName, which finds only types the
    // meta-type system already knows.
    register_record_types();
}

// The watcher has no parent, so it is deleted by hand; the shell goes before the manager because
// it holds the manager's raw pointer.
Worker::~Worker()
{
    delete m_watcher;
    m_shell.reset();
    m_manager.reset();
}

void Worker::pause(int milliseconds)
{
    // Blocks the calling thread; it is virtual so tests can skip the wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

bool Worker::find_printer(const QString& name, Printer_struct& printer)
{
    // A negative return from the watcher means the name is not in its current list.
    return m_watcher->get_printer_from_current_list(name, printer) >= 0;
}

void Worker::update_current_printer_status()
{
    // Goes through cmdFromUi, so the busy flag applies and the status arrives through cmdResult.
    cmdFromUi(CMD_GetStatus, QString(), QVariant());
}

void Worker::update_printerlist()
{
    cmdFromUi(CMD_GetPrinters, QString(), QVariant());
}

// Example with 3 attempts: open fails with -5, then opens but op returns 2, then op returns 0; the
// result is 0 and m_lastOpen is 0. If all three opens fail, the result is the last open code.
// close runs only after a successful open.
int Worker::attempt(Printer_struct& printer, int attempts, const std::function<int()>& op)
{
    int result = -1;
    for (int i = 0; i < attempts; ++i) {
        if (i > 0)
            pause(kAttemptPauseMs);
        m_lastOpen = m_shell->open(&printer);
        result = m_lastOpen;
        if (m_lastOpen == 0) {
            result = op();
            m_shell->close();
        }
        if (result == 0)
            break;
    }
    return result;
}

int Worker::cmdFromUi(int cmd, const QString& printerName, QVariant data)
{
    // A call nested in a slot run during an exchange is refused without a signal.
    if (m_busy)
        return -1;
    m_busy = 1;
    // Reset on each call so last_open_result stays -1 for commands that never open the printer.
    m_lastOpen = -1;
    m_lastAnswered = false;

    int result = -1;
    Printer_struct printer {};
    const bool found = find_printer(printerName, printer);

    // The printer list, the status and the current-printer choice come from the watcher without
    // opening the printer.
    if (cmd == CMD_GetPrinters) {
        QList<Printer_struct> list;
        m_watcher->get_printer_list(list);
        emit cmdResult(cmd, 0, QVariant::fromValue(list));
    } else if (cmd == CMD_GetStatus) {
        PrinterInfo_struct info {};
        m_watcher->get_currentprinter_info(info);
        // Moves the open failure into the status record and clears the printer entry's status to
        // 0.
        if (info.printer.status == kUsbHeldByScan) {
            info.status.PrinterStatus = kUsbHeldByScan;
            info.printer.status = 0;
        }
        emit cmdResult(cmd, 0, QVariant::fromValue(info));
    } else if (cmd == CMD_SetCurrentPrinter) {
        m_watcher->set_current_printer(printerName);
        emit cmdResult(cmd, 0, QVariant(1));
        result = 0;
    } else if (!found) {
        if (is_signalled_command(cmd))
            emit cmdResult(cmd, -1, QVariant());
    } else if (is_signalled_command(cmd)) {
        // data is passed by reference and replaced by run_settings, so the signal carries the
        // printer's record.
        result = run_settings(cmd, printer, data);
        emit cmdResult(cmd, result, data);
    } else if (is_authorize_command(cmd)) {
        result = run_authorize(cmd, printer, data);
    } else if (cmd == LS_CMD_search_Printer || cmd == LS_CMD_connect_Printer) {
        // Searching and connecting get a single attempt, whatever cmd_attempts says.
        char buffer[kSearchBufferSize] = {};
        result = attempt(printer, 1, [&] {
            return cmd == LS_CMD_search_Printer ? m_shell->searchPrinter(buffer) : m_shell->connectPrinter(buffer);
        });
    }

    // No branch returns early, so the flag is always cleared.
    m_busy = 0;
    return result;
}

int Worker::run_settings(int cmd, Printer_struct& printer, QVariant& data)
{
    const int attempts = cmd_attempts(cmd);
    LShell& shell = *m_shell;
    // Runs op on the caller's record (or a zero one) and leaves the record
    // in data, or nothing when the printer could not be opened.
    auto with = [&](auto record, auto op) {
        using T = decltype(record);
        // The record starts from the caller's data, so the Set commands send what the caller
        // filled in.
        T rec = take<T>(data);
        const int r = attempt(printer, attempts, [&] { return op(&rec); });
        // When the last attempt could not open the printer, data becomes empty; when it opened but
        // op failed, the record is still returned with the non-zero result.
        data = m_lastOpen == 0 ? QVariant::fromValue(rec) : QVariant();
        return r;
    };
    using Byte = unsigned char;

    switch (cmd) {
    case CMD_WIFI_refresh_plus:
        return with(struct_wifi_refresh_info {}, [&](struct_wifi_refresh_info* info) {
            int r = shell.wifi_get_para(&info->wifi);
            info->apListRead = 0;
            unsigned char state = 0;
            // The AP list is read only when the Wi-Fi status is non-zero; the first failure is
            // kept, so the list's result counts only when reading the parameters succeeded.
            if (shell.wifi_get_status(&state) == 0 && state != 0) {
                info->apListRead = 1;
                const int lr = shell.wifi_get_aplist(&info->aplist);
                if (r == 0)
                    r = lr;
            }
            return r;
        });
    case LS_CMD_GetCopy: return with(_copycmdset {}, [&](auto* r) { return shell.copy_get_para(r); });
    case LS_CMD_COPY: return with(_copycmdset {}, [&](auto* r) { return shell.copy(r); });
    case LS_CMD_WIFI_apply:
    case LS_CMD_WIFI_apply_noread: return with(cmdst_wifi_get {}, [&](auto* r) { return shell.wifi_apply(r); });
    case LS_CMD_WIFI_get: return with(cmdst_wifi_get {}, [&](auto* r) { return shell.wifi_get_para(r); });
    case LS_CMD_WIFI_getAplist: return with(cmdst_aplist_get {}, [&](auto* r) { return shell.wifi_get_aplist(r); });
    case LS_CMD_PASSWD_set: return with(cmdst_passwd {}, [&](auto* r) { return shell.password_set(r); });
    case LS_CMD_PASSWD_get: return with(cmdst_passwd {}, [&](auto* r) { return shell.password_get(r); });
    case LS_CMD_PASSWD_confirm: return with(cmdst_passwd {}, [&](auto* r) { return shell.password_confirm(r); });
    case LS_CMD_WIFI_GetWifiStatus: return with(Byte {}, [&](auto* r) { return shell.wifi_get_status(r); });
    case LS_CMD_PRN_TonerEnd_Get: return with(Byte {}, [&](auto* r) { return shell.tonerend_get(r); });
    case LS_CMD_PRN_TonerEnd_Set: return with(Byte {}, [&](auto* r) { return shell.tonerend_set(r); });
    case LS_CMD_PRN_PSaveTime_Get: return with(Byte {}, [&](auto* r) { return shell.savetime_get(r); });
    case LS_CMD_PRN_PSaveTime_Set: return with(Byte {}, [&](auto* r) { return shell.savetime_set(r); });
    case LS_CMD_PRN_PowerOff_Get: return with(Byte {}, [&](auto* r) { return shell.poweroff_get(r); });
    case LS_CMD_PRN_PowerOff_Set: return with(Byte {}, [&](auto* r) { return shell.poweroff_set(r); });
    case LS_CMD_NET_GetV4: return with(net_info_st {}, [&](auto* r) { return shell.ipv4_get(r); });
    case LS_CMD_NET_SetV4: return with(net_info_st {}, [&](auto* r) { return shell.ipv4_set(r); });
    case LS_CMD_NET_GetV6: return with(net_ipv6_st {}, [&](auto* r) { return shell.ipv6_get(r); });
    case LS_CMD_NET_SetV6: return with(net_ipv6_st {}, [&](auto* r) { return shell.ipv6_set(r); });
    case LS_CMD_PRN_Set_UserConfig: return with(cmdst_userconfig {}, [&](auto* r) { return shell.userconfig_set(r); });
    case LS_CMD_PRN_Get_UserConfig: return with(cmdst_userconfig {}, [&](auto* r) { return shell.userconfig_get(r); });
    case LS_CMD_WIFI_Set_SoftAp: return with(cmdst_softap {}, [&](auto* r) { return shell.wifi_softap_set(r); });
    case LS_CMD_WIFI_Get_SoftAp: return with(cmdst_softap {}, [&](auto* r) { return shell.wifi_softap_get(r); });
    // The reset commands carry no record, so data is cleared whatever the outcome.
    case LS_CMD_PRN_FusingScReset: data = QVariant(); return attempt(printer, attempts, [&] { return shell.fusingsc_reset(); });
    case LS_CMD_PRN_TonerReset: data = QVariant(); return attempt(printer, attempts, [&] { return shell.toner_reset(); });
    case LS_CMD_PRN_DrumReset: data = QVariant(); return attempt(printer, attempts, [&] { return shell.drum_reset(); });
    case LS_CMD_PRN_Get_UserCenterInfo: {
        _cmdst_user_center raw {};
        const int r = attempt(printer, attempts, [&] { return shell.usercenterinfo_get(&raw); });
        if (m_lastOpen != 0) {
            data = QVariant();
            return r;
        }
        struct_user_center centre;
        // strnlen keeps the read inside the array when SerialNumber fills it with no terminating
        // zero.
        centre.serialNumber = QString::fromLatin1(raw.SerialNumber, static_cast<int>(strnlen(raw.SerialNumber, sizeof raw.SerialNumber)));
        centre.printedPages = raw.PrintedPages;
        centre.reserved = raw.Reserved;
        data = QVariant::fromValue(centre);
        return r;
    }
    }
    // An unknown command returns -1 and leaves data unchanged.
    return -1;
}

int Worker::run_authorize(int cmd, Printer_struct& printer, const QVariant& data)
{
    const int subCode = authorize_sub_code(cmd);
    const char* name = authorize_type_name(subCode);
    const QMetaType type = QMetaType::fromName(name);
    // The record is zeroed to the type's size; the caller's data is copied in only on an exact
    // type match, so a mismatched variant sends zeros.
    std::vector<char> record(static_cast<size_t>(type.sizeOf()), 0);
    if (data.metaType() == type)
        std::memcpy(record.data(), data.constData(), record.size());

    // One attempt only; lshell_cmd sets m_lastAnswered.
    const int result = attempt(printer, 1, [&] {
        return m_shell->lshell_cmd(kAuthorizeCommand, subCode, record.data(), static_cast<int>(record.size()),
                                   &m_lastAnswered);
    });
    // A read's record is published in ReceiveCommandData only when the printer was opened.
    if (is_authorize_read(cmd) && m_lastOpen == 0)
        ReceiveCommandData = QVariant(type, record.data());
    return result;
}
