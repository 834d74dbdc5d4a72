// Adding accounts through the bridge.
#include "AccountRequests.h"

#include "CmdType.h"
#include "LoginGlobals.h"
#include "RecordTypes.h"
#include "Worker.h"

#include <cstring>

namespace tooltest {

int add_account(Worker& worker, const QString& printer, const char* name, const char* password, int role)
{
    // Zero-initialised, so the bytes after each copied string are nul.
    _AUTHORIZE_SET_PERMISSION add {};
    // The operator ID is copied as raw bytes of the field's full size, not as a string; the check
    // code also comes from the last login.
    std::memcpy(add.OperationID, gOperationIDCode, sizeof add.OperationID);
    add.Operation = zeltrak::protocol::kAddAccount;
    // strcpy does not check bounds: name and password must fit the struct's fields.
    std::strcpy(add.UserName, name);
    std::strcpy(add.Password, password);
    std::strcpy(add.ConfirmPassword, password);
    // The role is narrowed to one byte; the return value is whatever cmdFromUi gives for the
    // permission command.
    add.Permission = static_cast<uint8_t>(role);
    std::strcpy(add.Time, "20260101120000");
    add.CheckCode = gCheckCode;
    return worker.cmdFromUi(LS_CMD_set_Permission, printer, QVariant::fromValue(add));
}

}  // namespace tooltest
