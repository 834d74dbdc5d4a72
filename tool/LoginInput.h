// The checks of a login's input before anything is sent.
#pragma once

#include <QString>

// The message for the first rule the input breaks, or empty when it may be
// sent: a printer must exist; the user name present, at most 32 characters,
// not only white space; the password present, at most 16 characters.
QString login_input_error(bool printerFound, const QString& user, const QString& password);
// The built-in super administrator's factory credentials.
bool is_builtin_account(const QString& user, const QString& password);
