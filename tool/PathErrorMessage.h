// The message that tells why a file could not be written at a path, by error number.
#pragma once

#include <QString>

// The message for errorNumber (EACCES, ELOOP, ...; any other number gives
// the general one).
QString path_error_message(int errorNumber);
// Cuts path after its last "/", tests that folder for write access and
// returns the message for what the test found (openErrno when the folder
// itself is writable).
QString path_error_message_for(const QString& path, int openErrno);
