// Storage of the logged-in state.
#include "LoginGlobals.h"

// These start values hold until the login dialog's constructor and LoginSequence::run overwrite
// them.
int gPermission = 0;
int gLoginNumber = 0;
uint32_t gCheckCode = 0;
// 33 bytes hold up to 32 characters plus the terminating zero.
char gOperationIDCode[33] = {};
char gUserID[33] = {};
QString gbpassWord;
bool bCheckPrinterFlag = false;
uint8_t gDeviceWhitelistFunction = 0;
uint8_t gUserWhitelistFunction = 0;
uint8_t gCopyFunction = 0;
bool gErrorAuthorizeLoginFlag = false;
Worker* pWork = nullptr;
QString SaveFile;
QString gPrinterName;
QList<FileRecord_Tag> m_NormalList;
QList<FileRecord_Tag> m_DeviceList;
