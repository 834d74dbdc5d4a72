// Switching the printer's three security functions as the logged-in operator, and the local record of their states.
#pragma once

#include "protocol/AuthorizeRecords.h"

#include <QDateTime>
#include <QString>

#include <cstdint>

class Worker;

// The logged-in state byte of a function (1 machine whitelist
// gDeviceWhitelistFunction, 2 user whitelist gUserWhitelistFunction, 3 copy
// gCopyFunction); null for any other selector.
uint8_t* function_state(int function);

// The request that switches function to state (1 on, 0 off): the operator ID,
// role and check code of the login and now's time text, the rest zero.
_AUTHORIZE_SET_SECURITYFUNCTION security_function_request(int function, int state, const QDateTime& now);

// Sends that request to printer. 0: the printer took it; the function's
// state byte is then state and the local record is rewritten. Any other
// result (a refusal or a printer out of reach) changes nothing.
int switch_security_function(Worker& worker, const QString& printer, int function, int state, const QDateTime& now);

// "/SwithCtrlFunc.bin" in the settings folder: three bytes, the user
// whitelist, the machine whitelist and the copy state; empty without a
// settings folder.
QString switch_file_path();
// Writes the three states there (0600, never through a link): 0 or the errno.
int write_switch_file();
