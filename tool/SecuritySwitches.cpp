// The switch command and the switch state file.
#include "SecuritySwitches.h"

#include "CmdType.h"
#include "LoginGlobals.h"
#include "RecordTypes.h"
#include "Worker.h"

#include "common/RetryIO.h"
#include "common/SafeFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// Maps a function number to its global held state; any other number gives null, which
// switch_security_function turns into -1 without sending anything.
uint8_t* function_state(int function)
{
    switch (function) {
    case zeltrak::protocol::kMachineWhitelist: return &gDeviceWhitelistFunction;
    case zeltrak::protocol::kUserWhitelist: return &gUserWhitelistFunction;
    case zeltrak::protocol::kCopyFunction: return &gCopyFunction;
    }
    return nullptr;
}

_AUTHORIZE_SET_SECURITYFUNCTION security_function_request(int function, int state, const QDateTime& now)
{
    _AUTHORIZE_SET_SECURITYFUNCTION r {};
    r.Function = static_cast<uint8_t>(function);
    // Any nonzero state is sent as 1.
    r.State = state ? 1 : 0;
    std::strncpy(r.Time, now.toString("yyyyMMddHHmmss").toLatin1().constData(), sizeof r.Time - 1);
    // Copies one byte less than the field, so the zero-initialised last byte stays as a
    // terminator.
    std::memcpy(r.OperationID, gOperationIDCode, sizeof r.OperationID - 1);
    r.Permission = static_cast<uint8_t>(gPermission);
    r.CheckCode = gCheckCode;
    return r;
}

int switch_security_function(Worker& worker, const QString& printer, int function, int state, const QDateTime& now)
{
    uint8_t* held = function_state(function);
    if (!held)
        return -1;
    const int r = worker.cmdFromUi(LS_CMD_set_Security_Function, printer,
                                   QVariant::fromValue(security_function_request(function, state, now)));
    // The held state and the file change only after the printer accepts, so a refusal leaves both
    // as they were.
    if (r != 0)
        return r;
    *held = state ? 1 : 0;
    // The result of the file write is not passed on; 0 is returned once the printer has taken the
    // command.
    write_switch_file();
    return 0;
}

QString switch_file_path()
{
    // Empty when SaveFile is unset, which write_switch_file reports as ENOENT.
    return SaveFile.isEmpty() ? QString() : SaveFile + "/SwithCtrlFunc.bin";
}

int write_switch_file()
{
    const QString path = switch_file_path();
    if (path.isEmpty())
        return ENOENT;
    const int fd = zeltrak::open_regular_nofollow(QFile::encodeName(path).constData(),
                                                  O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    // The file order is user whitelist, device whitelist, copy, which differs from the order of
    // the switches on the panel.
    const char bytes[3] = {static_cast<char>(gUserWhitelistFunction), static_cast<char>(gDeviceWhitelistFunction),
                           static_cast<char>(gCopyFunction)};
    // Preset to EIO, so if write_full fails without setting errno the result is still nonzero.
    errno = EIO;
    const int error = zeltrak::io::write_full(fd, bytes, sizeof bytes) ? 0 : errno;
    ::close(fd);
    return error;
}
