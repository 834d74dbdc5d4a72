// The logged-in state every window of the tool reads: role, check code, operator ID, lists loaded at login.
#pragma once

#include "FileRecord.h"

#include <QList>
#include <QString>

#include <cstdint>

class Worker;

extern int gPermission;        // 0 super administrator, 1 security administrator, 2 auditor
extern int gLoginNumber;       // consecutive refused logins in this run
extern uint32_t gCheckCode;    // from the login answer; every later request carries it
extern char gOperationIDCode[33];
extern char gUserID[33];       // the user name typed at login, Latin-1
extern QString gbpassWord;     // the password of the login (the new one after a change)
extern bool bCheckPrinterFlag; // the printer list held a printer
extern uint8_t gDeviceWhitelistFunction;
extern uint8_t gUserWhitelistFunction;
extern uint8_t gCopyFunction;
extern bool gErrorAuthorizeLoginFlag;  // set by the audit-log panel when its loading failed
extern Worker* pWork;                  // the tool's one Worker
extern QString SaveFile;               // the settings folder; empty when it could not be made
extern QString gPrinterName;           // the printer chosen at login
extern QList<FileRecord_Tag> m_NormalList;  // user whitelist entries loaded at login
extern QList<FileRecord_Tag> m_DeviceList;  // machine whitelist entries loaded at login
