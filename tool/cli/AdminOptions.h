// The command line of zeltrak-admin: the printer, the login, the command and its arguments.
#pragma once

#include "Secret.h"

#include <QString>
#include <QStringList>

struct AdminOptions {
    QString printer;   // a CUPS queue
    QString uri;       // or a device URI
    bool all = false;  // or every printer the tool finds
    QString user;
    SecretSource password;
    SecretSource newPassword;
    bool json = false;
    QString output;    // the file of an export or report
    QString kind;      // accounts: "admin" or "auditor" (empty: both for a list)
    QString cpuId;     // machines: the CPU ID of an added or modified entry
    QStringList words; // the command and its arguments, e.g. {"accounts", "add", "sec2"}
    bool verbose = false;  // the transport's diagnostics stay on standard error
    bool help = false;
};

// Parses arguments (without the program name). 0, or -1 with error set to
// a one-line reason; the command's words are checked too (known command,
// the arguments it needs, the options it takes).
int parse_admin_options(const QStringList& arguments, AdminOptions& options, QString& error);

// The usage text.
QString admin_usage();

// True when the command needs a new password (account add and passwd, own password).
bool needs_new_password(const QStringList& words);
