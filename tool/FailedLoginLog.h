// SaveLogin: the failed-login log "./LoginFile.csv", one line per third refused login.
#pragma once

#include <QDateTime>
#include <QString>

// The log's file name, relative to the working directory.
inline constexpr const char* kFailedLoginLog = "./LoginFile.csv";
// What stands in the password column: the typed password is never written.
inline constexpr const char* kMaskedPassword = "******";

// Appends "time,user,******,host\r\n" to path (created 0600, never through a
// link), with the header first when the file is empty. 0, or the errno of
// the failed open or write.
int SaveLogin(const QString& path, const QString& user, const QDateTime& when);
